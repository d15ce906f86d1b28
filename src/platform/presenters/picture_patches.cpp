// From changed raster cells to blocks of terminal cells.
#include "platform/presenters/picture_patches.h"

#include <algorithm>

#include "platform/screen/bitmap.h"

namespace qv {

namespace {

constexpr size_t kMaxBoxes = 64;

// Blocks as 0-based inclusive cell ranges while they are merged.
struct Box {
  int r0, c0, r1, c1;
};

// Inclusive ranges touch when one starts at the other's end + 1: columns 0-3 and 4-6 over the same
// rows merge. Side neighbours of unequal extent stay apart, since their bounding box would take in
// cells of neither. Overlapping boxes merge at whatever extent, so the blocks left can be drawn in
// any order.
bool mergeable(const Box& a, const Box& b) {
  const bool rowsMeet = a.r0 <= b.r1 + 1 && b.r0 <= a.r1 + 1;
  const bool colsMeet = a.c0 <= b.c1 + 1 && b.c0 <= a.c1 + 1;
  const bool rowsOverlap = a.r0 <= b.r1 && b.r0 <= a.r1;
  const bool colsOverlap = a.c0 <= b.c1 && b.c0 <= a.c1;
  const bool sameRows = a.r0 == b.r0 && a.r1 == b.r1;
  const bool sameCols = a.c0 == b.c0 && a.c1 == b.c1;
  return (rowsOverlap && colsOverlap) || (sameRows && colsMeet) || (sameCols && rowsMeet);
}

}  // namespace

std::vector<CellBlock> blocksToRepaint(const ChangedCells& changed, const PictureLayout& l, int joinedGap) {
  std::vector<Box> boxes;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns;) {
      if (!changed[static_cast<size_t>(r)][static_cast<size_t>(c)]) {
        ++c;
        continue;
      }
      int end = c;
      // With joinedGap 2, changed cells 3 and 6 share a run, as the gap reaches 2 and resets; a
      // third unchanged cell ends it. The loop below then drops the unchanged tail and stops at c
      // at the latest, which is changed.
      for (int gap = 0; end < kColumns && gap <= joinedGap; ++end) {
        if (changed[static_cast<size_t>(r)][static_cast<size_t>(end)]) gap = 0;
        else ++gap;
      }
      while (!changed[static_cast<size_t>(r)][static_cast<size_t>(end - 1)]) --end;
      const PixelSpan xs = l.mapping.x.targetOf(8 * c, 8 * end);
      const PixelSpan ys = l.mapping.y.targetOf(8 * r, 8 * r + 8);
      if (xs.to > xs.from && ys.to > ys.from)
        boxes.push_back({ys.from / l.cellHeight, xs.from / l.cellWidth, (ys.to - 1) / l.cellHeight,
                         (xs.to - 1) / l.cellWidth});
      c = end;
    }
  if (boxes.size() > kMaxBoxes) {
    // Changes all over the screen: one block round them all (the presenter
    // sends the whole picture instead when that is cheaper).
    Box all = boxes.front();
    for (const Box& b : boxes) all = {std::min(all.r0, b.r0), std::min(all.c0, b.c0), std::max(all.r1, b.r1),
                                      std::max(all.c1, b.c1)};
    boxes.assign(1, all);
  }
  // A grown box may now meet one it was already compared with, so the search restarts after each
  // merge. Each merge removes a box, so this ends.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < boxes.size() && !merged; ++i)
      for (size_t j = i + 1; j < boxes.size() && !merged; ++j)
        if (mergeable(boxes[i], boxes[j])) {
          Box& a = boxes[i];
          const Box& b = boxes[j];
          a = {std::min(a.r0, b.r0), std::min(a.c0, b.c0), std::max(a.r1, b.r1), std::max(a.c1, b.c1)};
          // b refers into the vector, so the union is taken before the erase; j > i keeps a's
          // place.
          boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
  }
  std::vector<CellBlock> out;
  out.reserve(boxes.size());
  for (const Box& b : boxes) out.push_back({b.r0 + 1, b.c0 + 1, b.r1 - b.r0 + 1, b.c1 - b.c0 + 1});
  return out;
}

PixelBox pixelsOf(const CellBlock& b, const PictureLayout& l) {
  const int x0 = (b.column - 1) * l.cellWidth;
  const int y0 = (b.row - 1) * l.cellHeight;
  // With cells 10 wide and a canvas of 645, column 65 spans 640 to 645: width 5. A block wholly
  // outside gets size 0.
  const int x1 = std::min((b.column - 1 + b.columns) * l.cellWidth, l.canvasWidth);
  const int y1 = std::min((b.row - 1 + b.rows) * l.cellHeight, l.canvasHeight);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

}  // namespace qv
