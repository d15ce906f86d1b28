// Fitting the raster into a window, and the blocks of cells a repaint covers.
#include "platform/presenters/picture_layout.h"

#include <gtest/gtest.h>

#include "platform/presenters/picture_patches.h"

namespace qv {
namespace {

GraphicsProfile profile(GraphicsBackend backend, int cellW, int cellH) {
  GraphicsProfile p;
  p.backend = backend;
  p.cellWidth = cellW;
  p.cellHeight = cellH;
  p.cellSizeKnown = true;
  return p;
}

TEST(PictureLayout, WholeScalesWithinTheWindowTheMaximumAndTheReportedArea) {
  struct Case {
    const char* name;
    GraphicsProfile p;
    TerminalSize size;
    int width, height, scaleX, scaleY;
  };
  GraphicsProfile capped = profile(GraphicsBackend::Sixel, 17, 33);
  capped.maxPictureWidth = 1000;
  capped.maxPictureHeight = 1000;
  GraphicsProfile area = profile(GraphicsBackend::Sixel, 10, 20);
  area.areaWidth = 700;  // the terminal says less than the cells would give
  area.areaHeight = 300;
  const Case cases[] = {
      // A wide, short window: pixels never wider than tall.
      {"wide", profile(GraphicsBackend::Kitty, 24, 16), {80, 25}, 1280, 400, 2, 2},
      // A tall, narrow window: at most three times as tall as wide.
      {"tall", profile(GraphicsBackend::Kitty, 8, 40), {80, 25}, 640, 600, 1, 3},
      {"xterm past its maximum", capped, {80, 25}, 640, 600, 1, 3},
      {"reported area", area, {80, 25}, 640, 200, 1, 1},
      // Sixel keeps the last text row free: 25 x 24 = 600 rows, but only 576 usable.
      {"sixel last row", profile(GraphicsBackend::Sixel, 8, 24), {80, 25}, 640, 400, 1, 2},
      {"kitty uses it", profile(GraphicsBackend::Kitty, 8, 24), {80, 25}, 640, 600, 1, 3},
      // No whole scale fits: the short axis shrunk, the other at 1.
      {"narrow cells", profile(GraphicsBackend::Sixel, 6, 13), {80, 25}, 480, 200, 0, 1},
      {"low cells", profile(GraphicsBackend::Kitty, 10, 7), {80, 25}, 640, 175, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureLayout l = fitPicture(c.p, c.size);
    EXPECT_EQ(l.width, c.width);
    EXPECT_EQ(l.height, c.height);
    EXPECT_EQ(l.scaleX, c.scaleX);
    EXPECT_EQ(l.scaleY, c.scaleY);
  }
  // Kitty's canvas covers every cell the picture touches whole.
  const PictureLayout k = fitPicture(profile(GraphicsBackend::Kitty, 8, 17), {80, 24});
  EXPECT_EQ(k.height, 400);
  EXPECT_EQ(k.canvasHeight, 408);
  EXPECT_EQ(fitPicture(profile(GraphicsBackend::Sixel, 8, 17), {80, 25}).canvasHeight, 400);
}

TEST(PictureLayout, TheCursorGoesToTheCellUnderTheMiddleOfItsRasterCell) {
  GraphicsProfile xterm = profile(GraphicsBackend::Sixel, 17, 33);
  xterm.maxPictureWidth = 1000;
  const PictureLayout l = fitPicture(xterm, {80, 25});  // 1 x 3, cells misaligned
  ASSERT_EQ(l.height, 600);
  const CellPosition c = terminalCellOf(l, 25, 78);  // raster (620, 196) -> screen (620, 588)
  EXPECT_EQ(c.row, 18);
  EXPECT_EQ(c.column, 37);
  GraphicsProfile guess = profile(GraphicsBackend::Kitty, 8, 16);
  guess.cellSizeKnown = false;
  const PictureLayout s = fitPicture(guess, {80, 24});  // stretched by kitty over the cells
  EXPECT_EQ(s.stretchRows, 24);
  EXPECT_EQ(terminalCellOf(s, 25, 80).row, 24);
}

TEST(PicturePatches, ChangedCellsBecomeBlocksOfWholeTerminalCells) {
  const PictureLayout l = fitPicture(profile(GraphicsBackend::Sixel, 8, 13), {80, 25});  // 1 x 1
  ChangedCells changed{};
  changed[24][71] = changed[24][72] = true;  // row 25, columns 72 and 73: raster y 192..199
  changed[0][0] = true;
  const std::vector<CellBlock> blocks = blocksToRepaint(changed, l);
  ASSERT_EQ(blocks.size(), 2u);
  // Raster rows 192..199 lie in cell rows 15 (182..194) and 16 (195..207).
  EXPECT_EQ(blocks[1].row, 15);
  EXPECT_EQ(blocks[1].rows, 2);
  EXPECT_EQ(blocks[1].column, 72);
  EXPECT_EQ(blocks[1].columns, 2);
  const PixelBox px = pixelsOf(blocks[1], l);
  EXPECT_EQ(px.y, 182);
  EXPECT_EQ(px.height, 200 - 182);  // clipped to the picture
  EXPECT_EQ(px.x, 71 * 8);

  // Runs that share cell rows are joined; changes all over the screen make one block.
  ChangedCells everywhere{};
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; c += 3) everywhere[static_cast<size_t>(r)][static_cast<size_t>(c)] = true;
  const std::vector<CellBlock> one = blocksToRepaint(everywhere, l);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].row, 1);
  EXPECT_EQ(one[0].columns, 79);
}

}  // namespace
}  // namespace qv
