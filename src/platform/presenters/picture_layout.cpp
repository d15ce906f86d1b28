// Fitting the raster into the window's pixels.
#include "platform/presenters/picture_layout.h"

#include <algorithm>

#include "platform/screen/bitmap.h"
#include "platform/screen/screen_model.h"

namespace qv {

namespace {

// Chooses the picture's size for a window, then maps text cells of the raster onto terminal cells
// with that same layout. A layout is either scaled here in pixels or left for the terminal to
// stretch; a stretchColumns above 0 marks the second kind, and both fitPicture and terminalCellOf
// branch on it.
constexpr int kMaxTallness = 3;  // raster pixels at most three times as tall as wide

int capped(int value, int limit) { return limit > 0 ? std::min(value, limit) : value; }

// The picture's size and scale.
PictureLayout fitted(const GraphicsProfile& p, const TerminalSize& size) {
  PictureLayout l;
  l.cellWidth = std::max(p.cellWidth, 1);
  l.cellHeight = std::max(p.cellHeight, 1);
  l.cellsExact = p.cellSizeKnown;
  const int columns = std::max(size.columns, 1);
  const int rows = std::max(size.rows, 1);
  if (p.backend == GraphicsBackend::Kitty && !p.cellSizeKnown) {
    // Kitty scales by itself; a guessed cell size would only blur it twice.
    l.width = ScreenImage::kWidth;
    l.height = ScreenImage::kHeight;
    l.stretchColumns = std::min(columns, kColumns);
    l.stretchRows = std::min(rows, kRows);
    return l;
  }
  int usableW = columns * l.cellWidth;
  // A window of one row keeps that row even for sixel, so the height stays above zero.
  int usableH = (p.backend == GraphicsBackend::Sixel ? std::max(rows - 1, 1) : rows) * l.cellHeight;
  usableW = capped(capped(usableW, p.maxPictureWidth), p.areaWidth);
  usableH = capped(capped(usableH, p.maxPictureHeight), p.areaHeight);
  int sx = usableW / ScreenImage::kWidth;
  int sy = usableH / ScreenImage::kHeight;
  if (sx >= 1 && sy >= 1) {
    // The width scale may not exceed the height scale: 1920 x 400 usable pixels give 3 and 2, cut
    // to 2 and 2. Then 640 x 1000 gives 1 and 5, cut to 1 and 3.
    sx = std::min(sx, sy);
    sy = std::min(sy, kMaxTallness * sx);
    l.scaleX = sx;
    l.scaleY = sy;
    l.width = ScreenImage::kWidth * sx;
    l.height = ScreenImage::kHeight * sy;
    return l;
  }
  // No whole scale fits: the short axis is shrunk, the other kept at 1.
  l.width = std::clamp(usableW, 1, ScreenImage::kWidth);
  l.height = std::clamp(usableH, 1, ScreenImage::kHeight);
  // With 500 x 400 usable pixels the picture is 500 x 200, with scales 0 and 1.
  l.scaleX = l.width == ScreenImage::kWidth ? 1 : 0;
  l.scaleY = l.height == ScreenImage::kHeight ? 1 : 0;
  return l;
}

}  // namespace

PictureLayout fitPicture(const GraphicsProfile& p, const TerminalSize& size) {
  PictureLayout l = fitted(p, size);
  l.canvasWidth = l.width;
  l.canvasHeight = l.height;
  if (p.backend == GraphicsBackend::Kitty && l.stretchColumns == 0) {
    // Rounds up to whole cells: 640 pixels in cells 9 wide need 72 cells, so 648.
    l.canvasWidth = (l.width + l.cellWidth - 1) / l.cellWidth * l.cellWidth;
    l.canvasHeight = (l.height + l.cellHeight - 1) / l.cellHeight * l.cellHeight;
  }
  return l;
}

CellPosition terminalCellOf(const PictureLayout& l, int row, int column) {
  const int x = 8 * (column - 1) + 4;
  const int y = 8 * (row - 1) + 4;
  // Multiplying first keeps the fraction until the end: row 25 has y = 196, and over 25 rows 196 *
  // 25 / 200 is 24, so terminal row 25.
  if (l.stretchColumns > 0)
    return {y * l.stretchRows / ScreenImage::kHeight + 1, x * l.stretchColumns / ScreenImage::kWidth + 1};
  const int px = targetSpan(x, x + 1, ScreenImage::kWidth, l.width).from;
  const int py = targetSpan(y, y + 1, ScreenImage::kHeight, l.height).from;
  return {py / l.cellHeight + 1, px / l.cellWidth + 1};
}

}  // namespace qv
