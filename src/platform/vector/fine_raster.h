// A kept chart drawing drawn at the output's own resolution: strokes of the
// line width in output pixels, smoothed at their edges, dots, and text in an
// outline font sized to the cell. Greyscale, 0 black to 255 white.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/screen/canvas.h"
#include "platform/vector/cell_font.h"
#include "platform/vector/vector_style.h"

namespace qv {

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row, top first
};

// Without a font (none installed) the text is the screen's 8 x 8 glyphs,
// each glyph pixel drawn as a block of the cell's size.
GreyImage drawingRaster(const CanvasDrawing& drawing, const VectorStyle& style, CellFont* font);

}  // namespace qv
