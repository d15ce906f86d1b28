// Test support for the chart tests: a session whose presenter keeps the
// graphics image as it stood at each question, and an expected image built
// by hand from pixels, lines and text cells, independently of the drawing code.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/session.h"
#include "platform/screen/font8x8.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_image.h"
#include "support/scripted_keys.h"

namespace qv::test {

class ImageAtQuestion : public Presenter {
 public:
  void awaitingAnswer(const ScreenModel& m) override {
    images.push_back(m.image);
    cursors.push_back({m.cursorRow, m.cursorColumn});
  }
  std::vector<ScreenImage> images;
  std::vector<std::pair<int, int>> cursors;
};

using ChartSession = SessionOver<ImageAtQuestion>;

// An image built pixel by pixel the way the chart's pieces are defined.
class ExpectedImage {
 public:
  void pixel(int x, int y) { image.setPixel(x, y, true); }
  void frame() {
    for (int x = 0; x < 640; ++x) pixel(x, 0), pixel(x, 199);
    for (int y = 0; y < 200; ++y) pixel(0, y), pixel(639, y);
  }
  void column(int x, int y1, int y2) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) pixel(x, y);
  }
  void row(int y, int x1, int x2) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) pixel(x, y);
  }
  // A line whose x distance is the longer one: pixel k of L + 1 lies at
  // x1 + k and y1 + floor((floor(L / 2) + k * m) / L) towards y2.
  void shallowLine(int x1, int y1, int x2, int y2) {
    const int L = std::abs(x2 - x1);
    const int m = std::abs(y2 - y1);
    const int sx = x2 > x1 ? 1 : -1;
    const int sy = y2 > y1 ? 1 : (y2 < y1 ? -1 : 0);
    for (int k = 0; k <= L; ++k) pixel(x1 + sx * k, y1 + sy * ((L / 2 + k * m) / L));
  }
  // Text replaces every pixel of its cells with the glyphs.
  void text(int row, int column, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
      const int x = 8 * (column - 1 + static_cast<int>(i));
      const int y = 8 * (row - 1);
      for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b)
          image.setPixel(x + b, y + r, (kFont8x8[static_cast<uint8_t>(s[i])][r] & (0x80 >> b)) != 0);
    }
  }
  ScreenImage image;
};

// Equal images, or the first differing pixel and how many differ.
inline ::testing::AssertionResult sameImage(const ScreenImage& actual, const ScreenImage& expected) {
  int differing = 0;
  std::string first;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x)
      if (actual.pixel(x, y) != expected.pixel(x, y)) {
        if (differing++ == 0)
          first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + (actual.pixel(x, y) ? "1" : "0");
      }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ, first " << first;
}

}  // namespace qv::test
