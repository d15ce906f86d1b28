// Canvas: what a chart draws, said once - points, lines and text at a cell -
// in the graphics screen's pixel coordinates (x 0..639, y 0..199), unrounded,
// so one drawing can set the 640 x 200 raster exactly and be drawn again as
// vectors or at another resolution. CanvasDrawing keeps a drawing for that.
#pragma once
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/screen_image.h"

namespace qv {

class Canvas {
 public:
  virtual ~Canvas() = default;
  // The marks that follow belong to the named part of the picture ("bars",
  // "indicator"); a raster ignores it, a vector output groups by it.
  virtual void part(std::string_view) {}
  virtual void point(float x, float y) = 0;
  virtual void line(float x1, float y1, float x2, float y2) = 0;
  // Code page 437 characters from the cell at `row`, `column` (from 1)
  // rightwards; each cell's pixels are replaced by its character.
  virtual void text(int row, int column, std::string_view chars) = 0;
};

// A point or line as the raster would draw it, for outputs that do not round.
// A point stands where its rounded position is on the screen (so a value out
// of a 16-bit coordinate's reach or not a number is off the screen too); a
// line's ends are moved to the nearest edge, and a line with an end that is
// not a number is left out.
inline bool pointOnScreen(float x, float y) {
  const float rx = std::round(x);
  const float ry = std::round(y);
  return rx >= 0.0f && rx <= static_cast<float>(ScreenImage::kWidth - 1) && ry >= 0.0f &&
         ry <= static_cast<float>(ScreenImage::kHeight - 1);
}

struct CanvasLine {
  float x1, y1, x2, y2;
};

inline std::optional<CanvasLine> lineOnScreen(float x1, float y1, float x2, float y2) {
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return std::nullopt;
  auto cx = [](float v) { return std::fmin(std::fmax(v, 0.0f), static_cast<float>(ScreenImage::kWidth - 1)); };
  auto cy = [](float v) { return std::fmin(std::fmax(v, 0.0f), static_cast<float>(ScreenImage::kHeight - 1)); };
  return CanvasLine{cx(x1), cy(y1), cx(x2), cy(y2)};
}

struct CanvasMark {
  enum class Kind : uint8_t { Point, Line, Text };
  Kind kind = Kind::Point;
  size_t part = 0;  // index into CanvasDrawing::parts()
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  int row = 0, column = 0;
  std::string chars;
};

class CanvasDrawing : public Canvas {
 public:
  CanvasDrawing() : parts_{""} {}

  void part(std::string_view name) override;
  void point(float x, float y) override;
  void line(float x1, float y1, float x2, float y2) override;
  void text(int row, int column, std::string_view chars) override;

  // Says the whole drawing again, in its order, to another canvas.
  void drawOn(Canvas& canvas) const;

  const std::vector<CanvasMark>& marks() const { return marks_; }
  const std::vector<std::string>& parts() const { return parts_; }  // parts()[0] is the unnamed one

 private:
  std::vector<std::string> parts_;
  size_t current_ = 0;
  std::vector<CanvasMark> marks_;
};

}  // namespace qv
