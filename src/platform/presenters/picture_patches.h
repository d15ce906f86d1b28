// Picture patches: what to paint again when some raster text cells changed.
// For sixel a repaint covers whole terminal cells (clipped to the picture)
// and is placed at them, opaque: a terminal that replaces every cell a new
// picture covers (mlterm) and one that keeps an earlier picture under it
// (xterm) then show the same, and nothing else is blanked. Kitty lays each
// picture over the earlier ones and places it at any pixel of a cell, so
// there a repaint is just the screen pixels of the changed raster cells.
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
// blocks that overlap or touch along a side are merged, so none is painted twice.
std::vector<CellBlock> blocksToRepaint(const ChangedCells& changed, const PictureLayout& layout);

struct PixelBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A block's screen pixels, clipped to the picture.
PixelBox pixelsOf(const CellBlock& block, const PictureLayout& layout);

// The screen pixels of the changed raster cells: a box per run of changed
// cells in a text row, runs of the same columns in the rows below joined.
std::vector<PixelBox> pixelsToRepaint(const ChangedCells& changed, const PictureLayout& layout);

}  // namespace qv
