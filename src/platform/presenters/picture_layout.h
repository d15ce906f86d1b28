// PictureLayout: where the graphics screen goes in the window's pixels, and
// how big. The target is the largest rectangle of the text screen's own
// proportions (80 cell widths to 25 cell heights of this terminal) inside
// what the terminal can draw; the picture covers at least 90 % of it along
// each axis, from the window's top left (cell 1, 1), the rest of the window
// blank. Per axis: a whole number of screen pixels per raster pixel where
// one reaches that; otherwise every text cell gets the same number of
// screen pixels, spread over its 8 lines so that the strokes of the letters
// stay even (raster_mapping.h, even_lines.h). Only an axis with room for
// fewer than 8 screen pixels a cell is shrunk, nothing lost.
#pragma once
#include "platform/common/byte_sink.h"
#include "platform/presenters/graphics_profile.h"
#include "platform/screen/raster_mapping.h"

namespace qv {

struct PictureLayout {
  int width = 640;  // the picture in screen pixels
  int height = 200;
  int top = 0;      // blank screen rows above it (see fitPicture)
  int scaleX = 1;  // screen pixels per raster pixel where that is a whole number, else 0
  int scaleY = 1;
  int cellPixelsX = 8;  // screen pixels per raster text cell (8 raster pixels)
  int cellPixelsY = 8;
  RasterMapping mapping;  // which screen pixels show which raster pixels (the blank top included)
  // The target: the largest rectangle of the text screen's proportions that
  // the terminal can draw (for kitty stretching by itself: the cells it covers).
  int targetWidth = 640;
  int targetHeight = 200;
  // What is sent: the picture, and for kitty black up to the edges of the
  // last cells it touches. Kitty leaves stale pixels (an old cursor) in the
  // part of a cell a picture covers only partly, so there every cell a
  // picture touches is covered whole.
  int canvasWidth = 640;
  int canvasHeight = 200;
  int cellWidth = 8;  // one terminal cell in screen pixels
  int cellHeight = 16;
  // The cell size is known, so pictures can be placed at any cell.
  bool cellsExact = true;
  // Kitty without a known cell size: the raster goes as it is (640 x 200)
  // and the terminal stretches it over this many cells (0: not stretched).
  int stretchColumns = 0;
  int stretchRows = 0;
};

// What the terminal can draw: the window's pixels (cells times the cell
// size), cut to the largest picture the terminal takes and to the graphics
// area it reported; for sixel without the last text row, since a sixel that
// reaches it scrolls the screen (see terminal/terminal_quirks.cpp). The
// picture starts at the window's left edge, and at its top or up to a cell
// lower, where that puts the last text row's top on a terminal cell's.
PictureLayout fitPicture(const GraphicsProfile& profile, const TerminalSize& size);

struct CellPosition {
  int row = 1;  // terminal cells, from 1
  int column = 1;
};

// The terminal cell under the middle of raster text cell (row, column).
CellPosition terminalCellOf(const PictureLayout& layout, int row, int column);

}  // namespace qv
