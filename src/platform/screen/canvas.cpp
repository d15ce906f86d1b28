// The kept drawing: marks in the order they were said, each with its part.
#include "platform/screen/canvas.h"

#include <algorithm>

namespace qv {

// Records marks in call order, each stamped with the index of the part current at that moment, and
// replays them on another canvas. A name is looked up before it is added, so returning to an
// earlier part reuses its index.
void CanvasDrawing::part(std::string_view name) {
  const auto found = std::find(parts_.begin(), parts_.end(), name);
  // For a new name this is the old size, the index emplace_back fills next; it is taken first
  // because growing the vector invalidates the iterator.
  current_ = static_cast<size_t>(found - parts_.begin());
  if (found == parts_.end()) parts_.emplace_back(name);
}

void CanvasDrawing::point(float x, float y) {
  CanvasMark m;
  m.kind = CanvasMark::Kind::Point;
  m.part = current_;
  m.x1 = x;
  m.y1 = y;
  marks_.push_back(std::move(m));
}

void CanvasDrawing::line(float x1, float y1, float x2, float y2) {
  CanvasMark m;
  m.kind = CanvasMark::Kind::Line;
  m.part = current_;
  m.x1 = x1;
  m.y1 = y1;
  m.x2 = x2;
  m.y2 = y2;
  marks_.push_back(std::move(m));
}

void CanvasDrawing::text(int row, int column, std::string_view chars) {
  CanvasMark m;
  m.kind = CanvasMark::Kind::Text;
  m.part = current_;
  m.row = row;
  m.column = column;
  m.chars = std::string(chars);
  marks_.push_back(std::move(m));
}

void CanvasDrawing::drawOn(Canvas& canvas) const {
  size_t part = 0;
  for (const CanvasMark& m : marks_) {
    // Replay starts in part 0, the unnamed one, so only changes are announced and a part without
    // marks is not mentioned.
    if (m.part != part) {
      part = m.part;
      canvas.part(parts_[part]);
    }
    switch (m.kind) {
      case CanvasMark::Kind::Point: canvas.point(m.x1, m.y1); break;
      case CanvasMark::Kind::Line: canvas.line(m.x1, m.y1, m.x2, m.y2); break;
      case CanvasMark::Kind::Text: canvas.text(m.row, m.column, m.chars); break;
    }
  }
}

}  // namespace qv
