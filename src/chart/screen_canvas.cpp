// Rounding onto the raster: halves away from zero, as every coordinate the
// chart hands to the screen.
#include "chart/screen_canvas.h"

#include <cmath>

#include "core/number_format.h"

namespace qv {

// A value too far out for a 16-bit coordinate (or not a number at all) is
// off the screen: its point is not drawn, never drawn at a wrapped position.
void ScreenCanvas::point(float x, float y) {
  if (!fitsInt16(x) || !fitsInt16(y)) return;
  console_.screen().plotPoint(roundHalfAway(x), roundHalfAway(y));
}

// A line end far outside the screen is moved to the nearest edge like any
// other outside end (rounding stops at the 16-bit limit, and the limit then
// clamps to the same edge). An end that is not a number has no place: the
// line is left out.
void ScreenCanvas::line(float x1, float y1, float x2, float y2) {
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return;
  console_.screen().drawLine(roundHalfAway(x1), roundHalfAway(y1), roundHalfAway(x2), roundHalfAway(y2));
}

void ScreenCanvas::text(int row, int column, std::string_view chars) {
  console_.printAt(row, column);
  console_.print(chars);
}

}  // namespace qv
