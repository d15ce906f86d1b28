// PictureLayout: where the graphics screen goes in the window's pixels, and
// how big. The picture starts at the window's top left (cell 1, 1); the rest
// of the window stays blank. Each raster pixel covers the same whole number
// of screen pixels along each axis, the largest that fits the usable area,
// with pixels at least as tall as wide and at most three times as tall (the
// original screen's are about 2.4 times). Only an axis without room for the
// raster at scale 1 (fewer than 640 or 200 usable pixels) is shrunk to fit,
// a screen pixel lit where any raster pixel under it is lit.
#pragma once
#include "platform/common/byte_sink.h"
#include "platform/presenters/graphics_profile.h"

namespace qv {

struct PictureLayout {
  int width = 640;  // the picture in screen pixels
  int height = 200;
  int scaleX = 1;  // screen pixels per raster pixel; 0 on an axis shrunk to fit
  int scaleY = 1;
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

// Usable area: the window's pixels (cells times the cell size), cut to the
// largest picture the terminal takes and to the graphics area it reported;
// for sixel without the last text row, since a sixel that reaches it
// scrolls the screen (see terminal/terminal_quirks.cpp).
PictureLayout fitPicture(const GraphicsProfile& profile, const TerminalSize& size);

struct CellPosition {
  int row = 1;  // terminal cells, from 1
  int column = 1;
};

// The terminal cell under the middle of raster text cell (row, column):
// where the cursor goes on the picture.
CellPosition terminalCellOf(const PictureLayout& layout, int row, int column);

}  // namespace qv
