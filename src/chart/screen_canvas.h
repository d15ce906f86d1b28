// The canvas of the graphics screen itself: each coordinate rounded as the
// chart hands it over, points and clamped lines on the raster, text printed
// at its cell (so the cell also keeps its characters).
#pragma once
#include "core/console.h"
#include "platform/screen/canvas.h"

namespace qv {

class ScreenCanvas : public Canvas {
 public:
  explicit ScreenCanvas(Console& console) : console_(console) {}

  void point(float x, float y) override;
  void line(float x1, float y1, float x2, float y2) override;
  void text(int row, int column, std::string_view chars) override;

 private:
  Console& console_;
};

}  // namespace qv
