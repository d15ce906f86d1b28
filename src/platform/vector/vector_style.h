// How a kept chart drawing is drawn again at another size: the output's size
// and colours, and where the screen's pixels, cells and text land in it.
// The SVG and the fine raster share these, so they draw alike.
#pragma once
#include <cmath>

#include "platform/screen/screen_image.h"

namespace qv {

struct VectorStyle {
  int width = 640;
  int height = 400;         // the screen's proportions, each row twice
  float lineWidth = 1.0f;   // in output pixels
  bool light = false;       // black on white (print) instead of white on black
};

// Screen pixel (x, y) covers [x, x + 1) x [y, y + 1) of the screen; a mark at
// a pixel stands at its centre.
class OutputPlace {
 public:
  explicit OutputPlace(const VectorStyle& s)
      : style_(s),
        sx_(static_cast<float>(s.width) / static_cast<float>(ScreenImage::kWidth)),
        sy_(static_cast<float>(s.height) / static_cast<float>(ScreenImage::kHeight)) {}

  float x(float screenX) const { return (screenX + 0.5f) * sx_; }
  float y(float screenY) const { return (screenY + 0.5f) * sy_; }
  // A line along one axis is moved to where its stroke covers whole output
  // pixels, so a one-pixel line is one crisp pixel wide, not two grey ones.
  float snapped(float v) const {
    const float half = style_.lineWidth * 0.5f;
    return std::round(v - half) + half;
  }
  // The average and envelope dots: one screen pixel across, never thinner
  // than the lines.
  float dotRadius() const { return std::fmax(style_.lineWidth * 0.75f, std::fmin(sx_, sy_) * 0.5f); }

  float cellLeft(int column) const { return static_cast<float>(8 * (column - 1)) * sx_; }
  float cellTop(int row) const { return static_cast<float>(8 * (row - 1)) * sy_; }
  float cellWidth() const { return 8.0f * sx_; }
  float cellHeight() const { return 8.0f * sy_; }
  // A monospaced font's letters are about 0.6 of their size wide: as large
  // as the cell takes, in width and in height. Each letter stands at the
  // middle of its own cell; where cells are wider than letters (an image
  // flatter than the screen's proportions), letters are widened towards the
  // cell, at most by a third, so a number still reads as one.
  static constexpr float kAdvance = 0.6f;
  static constexpr float kWidest = 1.3f;
  float fontSize() const { return std::fmin(cellHeight() * 0.92f, cellWidth() / kAdvance); }
  float textStretch(float advance) const {
    return advance > 0.0f ? std::fmin(std::fmax(cellWidth() / advance, 1.0f), kWidest) : 1.0f;
  }
  float cellCentre(int column) const { return cellLeft(column) + cellWidth() * 0.5f; }
  // Capital letters and digits centred in the cell's height.
  float baseline(int row, float capHeight) const { return cellTop(row) + (cellHeight() + capHeight) * 0.5f; }

 private:
  VectorStyle style_;
  float sx_;
  float sy_;
};

}  // namespace qv
