// Picture patches: which terminal cells to paint again when some raster text
// cells changed. A repaint covers whole terminal cells (clipped to what was
// sent, see PictureLayout's canvas) and is placed at them, opaque: a
// terminal that replaces every cell a new picture covers (mlterm) and one
// that keeps an earlier picture under it (xterm, kitty) then show the same,
// and nothing else is blanked.
#pragma once
#include <array>
#include <vector>

#include "platform/presenters/picture_layout.h"
#include "platform/screen/screen_model.h"

namespace qv {

using ChangedCells = std::array<std::array<bool, kColumns>, kRows>;  // [row-1][column-1]

// A block of terminal cells, from (row, column), both from 1.
struct CellBlock {
  int row = 1;
  int column = 1;
  int rows = 0;
  int columns = 0;
};

// The blocks that cover the picture pixels of every changed raster cell;
// changed cells along a row at most `joinedGap` unchanged cells apart go in
// one block, and blocks that overlap or touch along a side are merged, so
// none is painted twice.
std::vector<CellBlock> blocksToRepaint(const ChangedCells& changed, const PictureLayout& layout, int joinedGap);

struct PixelBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A block's screen pixels, clipped to the canvas.
PixelBox pixelsOf(const CellBlock& block, const PictureLayout& layout);

}  // namespace qv
