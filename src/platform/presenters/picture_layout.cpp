// Fitting the raster into the window's pixels.
#include "platform/presenters/picture_layout.h"

#include <algorithm>
#include <cstdint>

#include "platform/screen/screen_model.h"

namespace qv {

namespace {

int capped(int value, int limit) { return limit > 0 ? std::min(value, limit) : value; }

struct AxisFit {
  AxisMapping mapping;
  int scale = 0;       // whole screen pixels per raster pixel, else 0
  int cellPixels = 0;  // screen pixels per text cell
};

// One axis of `cells` text cells: at least 90 % of `target` screen pixels,
// at most `usable`, and not past the target by more than a cell's rounding.
AxisFit fitAxis(int cells, int usable, int target, GlyphAxis axis) {
  const int source = 8 * cells;
  // Scale 1 where it fits, though the target be smaller: nothing is worth a raster shrunk.
  const int most = std::max(std::min(usable / cells, (target + cells - 1) / cells), std::min(usable / cells, 8));
  const int least = (9 * target + 10 * cells - 1) / (10 * cells);
  AxisFit f;
  if (most < 8) {
    // No room for the raster at scale 1: shrunk, a screen pixel lit where any raster pixel under it is.
    const int extent = std::clamp(usable, 1, source);
    f.mapping = AxisMapping::proportional(source, extent);
    f.scale = extent == source ? 1 : 0;
    f.cellPixels = extent / cells;
    return f;
  }
  if (const int k = most / 8; 8 * k >= least) {
    f.mapping = AxisMapping::proportional(source, source * k);
    f.scale = k;
    f.cellPixels = 8 * k;
    return f;
  }
  // Of the cell sizes that reach 90 %, the one that keeps the letters most
  // even; on a tie the larger.
  int best = most;
  EvenScore bestScore = scoreLineSizes(evenLineSizes(most, axis), axis);
  for (int n = most - 1; n >= std::max(least, 8); --n) {
    const EvenScore s = scoreLineSizes(evenLineSizes(n, axis), axis);
    if (s.strokesOff < bestScore.strokesOff || (s.strokesOff == bestScore.strokesOff && s.gapsOff < bestScore.gapsOff)) {
      best = n;
      bestScore = s;
    }
  }
  f.mapping = AxisMapping::perCell(cells, evenLineSizes(best, axis));
  f.cellPixels = best;
  return f;
}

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
    l.mapping = {AxisMapping::proportional(ScreenImage::kWidth, l.width),
                 AxisMapping::proportional(ScreenImage::kHeight, l.height)};
    l.stretchColumns = std::min(columns, kColumns);
    l.stretchRows = std::min(rows, kRows);
    l.targetWidth = l.stretchColumns * l.cellWidth;
    l.targetHeight = l.stretchRows * l.cellHeight;
    return l;
  }
  int usableW = columns * l.cellWidth;
  int usableH = (p.backend == GraphicsBackend::Sixel ? std::max(rows - 1, 1) : rows) * l.cellHeight;
  usableW = capped(capped(usableW, p.maxPictureWidth), p.areaWidth);
  usableH = capped(capped(usableH, p.maxPictureHeight), p.areaHeight);
  // The largest rectangle of 80 cell widths to 25 cell heights inside.
  const int64_t screenW = int64_t{kColumns} * l.cellWidth, screenH = int64_t{kRows} * l.cellHeight;
  if (usableW * screenH <= usableH * screenW) {
    l.targetWidth = usableW;
    l.targetHeight = static_cast<int>(usableW * screenH / screenW);
  } else {
    l.targetHeight = usableH;
    l.targetWidth = static_cast<int>(usableH * screenW / screenH);
  }
  l.targetWidth = std::max(l.targetWidth, 1);
  l.targetHeight = std::max(l.targetHeight, 1);
  const AxisFit x = fitAxis(kColumns, usableW, l.targetWidth, GlyphAxis::Across);
  const AxisFit y = fitAxis(kRows, usableH, l.targetHeight, GlyphAxis::Down);
  l.mapping = {x.mapping, y.mapping};
  l.width = x.mapping.target();
  l.height = y.mapping.target();
  // The chart's questions are answered on the last text row: started a few
  // blank pixels lower, where there is room, the picture puts that row's
  // top on a terminal cell's, so a key there repaints one row of cells, not two.
  const int lastRowTop = y.mapping.targetOf(8 * (kRows - 1), 8 * (kRows - 1) + 1).from;
  const int lead = (l.cellHeight - lastRowTop % l.cellHeight) % l.cellHeight;
  if (p.cellSizeKnown && lead > 0 && l.height + lead <= usableH) {
    l.top = lead;
    l.mapping.y = y.mapping.shiftedBy(lead);
  }
  l.scaleX = x.scale;
  l.scaleY = y.scale;
  l.cellPixelsX = x.cellPixels;
  l.cellPixelsY = y.cellPixels;
  return l;
}

}  // namespace

PictureLayout fitPicture(const GraphicsProfile& p, const TerminalSize& size) {
  PictureLayout l = fitted(p, size);
  l.canvasWidth = l.width;
  l.canvasHeight = l.top + l.height;
  if (p.backend == GraphicsBackend::Kitty && l.stretchColumns == 0) {
    l.canvasWidth = (l.width + l.cellWidth - 1) / l.cellWidth * l.cellWidth;
    l.canvasHeight = (l.canvasHeight + l.cellHeight - 1) / l.cellHeight * l.cellHeight;
  }
  return l;
}

CellPosition terminalCellOf(const PictureLayout& l, int row, int column) {
  const int x = 8 * (column - 1) + 4;
  const int y = 8 * (row - 1) + 4;
  if (l.stretchColumns > 0)
    return {y * l.stretchRows / ScreenImage::kHeight + 1, x * l.stretchColumns / ScreenImage::kWidth + 1};
  const int px = l.mapping.x.targetOf(x, x + 1).from;
  const int py = l.mapping.y.targetOf(y, y + 1).from;
  return {py / l.cellHeight + 1, px / l.cellWidth + 1};
}

}  // namespace qv
