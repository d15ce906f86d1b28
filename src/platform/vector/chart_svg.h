// A kept chart drawing as an SVG 1.1 document: lines and polylines for the
// strokes, dots for the points, and the text of each cell run as text in a
// monospaced font, one character per cell, over a blank of its cells (text
// hides what lies under it, as on the screen).
#pragma once
#include <string>

#include "platform/screen/canvas.h"
#include "platform/vector/vector_style.h"

namespace qv {

std::string drawingSvg(const CanvasDrawing& drawing, const VectorStyle& style);

}  // namespace qv
