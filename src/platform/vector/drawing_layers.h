// A kept drawing sorted for drawing again: the marks between two texts are
// one layer (their order within it does not change a two-colour picture),
// grouped by part in the order the parts first appear; each text is a layer
// of its own, above what came before it. Points and lines are already held
// to the screen as the raster holds them.
#pragma once
#include <utility>
#include <vector>

#include "platform/screen/canvas.h"
#include "platform/vector/vector_style.h"

namespace qv {

struct PartMarks {
  size_t part = 0;
  std::vector<CanvasLine> lines;                  // ends moved onto the screen
  std::vector<std::pair<float, float>> points;    // only those on the screen
};

struct DrawingLayer {
  const CanvasMark* text = nullptr;  // a text layer, or else the parts
  std::vector<PartMarks> parts;
};

std::vector<DrawingLayer> drawingLayers(const CanvasDrawing& drawing);

struct OutputPoint {
  float x = 0.0f;
  float y = 0.0f;
};

// The lines in output coordinates, a line that starts where an earlier one
// ended going on as one chain; the ends of lines along an axis are snapped
// so the stroke covers whole pixels.
std::vector<std::vector<OutputPoint>> joinedLines(const std::vector<CanvasLine>& lines, const OutputPlace& place);

}  // namespace qv
