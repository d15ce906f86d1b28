// Test support: two-colour views of rendered images, for comparing a chart's
// vector and fine outputs with its 640 x 200 picture by the place of their
// lit pixels.
#pragma once
#include <cstdio>
#include <string>

#include "platform/screen/bitmap.h"
#include "platform/screen/screen_image.h"
#include "support/pnm_tools.h"

namespace qv::test {

inline Bitmap litPicture(const ScreenImage& image) {
  Bitmap b(ScreenImage::kWidth, ScreenImage::kHeight);
  for (int y = 0; y < ScreenImage::kHeight; ++y)
    for (int x = 0; x < ScreenImage::kWidth; ++x) b.set(x, y, image.pixel(x, y));
  return b;
}

// A PNG file through netpbm's pngtopnm: a pixel is lit when its brightest
// channel is above `threshold` (0..255); with `light` (black on white) when
// its darkest is below 255 - threshold. False when the file does not decode.
inline bool litPng(const std::string& file, Bitmap& out, int threshold, bool light = false) {
  int status = 0;
  const std::string pnm = runCommand("pngtopnm '" + file + "' 2>/dev/null", status);
  if (status != 0 || pnm.size() < 2 || pnm[0] != 'P') return false;
  size_t at = 0;
  auto token = [&]() {
    while (at < pnm.size() && isspace(static_cast<unsigned char>(pnm[at]))) ++at;
    std::string t;
    while (at < pnm.size() && !isspace(static_cast<unsigned char>(pnm[at]))) t += pnm[at++];
    return t;
  };
  const std::string magic = token();
  if (magic == "P4") {  // a two-colour image: lit is white, or black when light
    if (!readPnm(pnm, out)) return false;
    if (light)
      for (uint8_t& p : out.pixels) p = p != 0 ? 0 : 1;
    return true;
  }
  if (magic != "P5" && magic != "P6") return false;
  const int w = std::stoi(token()), h = std::stoi(token());
  if (std::stoi(token()) != 255) return false;
  ++at;
  const size_t channels = magic == "P6" ? 3 : 1;
  if (pnm.size() < at + channels * static_cast<size_t>(w) * static_cast<size_t>(h)) return false;
  out = Bitmap(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int brightest = 0, darkest = 255;
      for (size_t c = 0; c < channels; ++c) {
        const int v = static_cast<uint8_t>(pnm[at + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * channels + c]);
        brightest = std::max(brightest, v);
        darkest = std::min(darkest, v);
      }
      out.set(x, y, light ? darkest < 255 - threshold : brightest > threshold);
    }
  return true;
}

// `source` reduced by a whole factor: a pixel is lit when any under it is.
inline Bitmap reduced(const Bitmap& source, int factor) {
  Bitmap b(source.width / factor, source.height / factor);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      bool lit = false;
      for (int dy = 0; dy < factor && !lit; ++dy)
        for (int dx = 0; dx < factor && !lit; ++dx) lit = source.at(x * factor + dx, y * factor + dy);
      b.set(x, y, lit);
    }
  return b;
}

// The share of `a`'s lit pixels that have a lit pixel of `b` at most one
// pixel away (across, up or down, or diagonally). 1 when `a` has none.
inline double nearShare(const Bitmap& a, const Bitmap& b) {
  long lit = 0, near = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (!a.at(x, y)) continue;
      ++lit;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int nx = x + dx, ny = y + dy;
          found = nx >= 0 && ny >= 0 && nx < b.width && ny < b.height && b.at(nx, ny);
        }
      if (found) ++near;
    }
  return lit == 0 ? 1.0 : static_cast<double>(near) / static_cast<double>(lit);
}

}  // namespace qv::test
