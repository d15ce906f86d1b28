// Fitting the raster into a window, and the blocks of cells a repaint covers.
#include "platform/presenters/picture_layout.h"

#include <gtest/gtest.h>

#include "platform/presenters/picture_patches.h"

namespace qv {
namespace {

GraphicsProfile profile(GraphicsBackend backend, int cellW, int cellH, int maxW = 0, int maxH = 0) {
  return {.backend = backend, .cellWidth = cellW, .cellHeight = cellH, .cellSizeKnown = true,
          .maxPictureWidth = maxW, .maxPictureHeight = maxH};
}

// Screen pixels of each of the 8 lines of the first text cell along an axis.
LineSizes firstCell(const AxisMapping& a) {
  LineSizes s{};
  for (int k = 0; k < 8; ++k) {
    const PixelSpan t = a.targetOf(k, k + 1);
    s[static_cast<size_t>(k)] = t.to - t.from;
  }
  return s;
}

TEST(PictureLayout, FillsNinetyPercentOfTheTargetWholeScalesWhereTheyReachIt) {
  struct Case {
    const char* name;
    GraphicsProfile p;
    TerminalSize size;
    int width, height, top;  // the picture, and the blank rows above it
    int cellX, cellY;        // screen pixels per text cell
    int scaleX, scaleY;      // 0: per cell, not a whole scale
  };
  GraphicsProfile area = profile(GraphicsBackend::Sixel, 10, 20);
  area.areaWidth = 700;  // the terminal says less than the cells would give
  area.areaHeight = 300;
  const Case cases[] = {
      // xterm's 8 x 13: 312 rows above the last text row; 1.5 screen rows a raster row.
      {"xterm 8x13", profile(GraphicsBackend::Sixel, 8, 13, 1600, 1200), {80, 25}, 640, 300, 11, 8, 12, 1, 0},
      {"xterm 8x13 80x24", profile(GraphicsBackend::Sixel, 8, 13, 1600, 1200), {80, 24}, 640, 275, 9, 8, 11, 1, 0},
      {"xterm 8x13 120x40", profile(GraphicsBackend::Sixel, 8, 13, 1600, 1200), {120, 40}, 960, 450, 10, 12, 18, 0, 0},
      {"xterm 8x17", profile(GraphicsBackend::Sixel, 8, 17, 1000, 1000), {80, 25}, 640, 400, 7, 8, 16, 1, 2},
      // Past maxGraphicSize 1000 x 1000: 12 pixels a cell across, three times down.
      {"xterm 17x33", profile(GraphicsBackend::Sixel, 17, 33, 1000, 1000), {80, 25}, 960, 600, 18, 12, 24, 0, 3},
      {"kitty 8x16", profile(GraphicsBackend::Kitty, 8, 16), {80, 25}, 640, 400, 0, 8, 16, 1, 2},
      {"kitty 8x16 80x24", profile(GraphicsBackend::Kitty, 8, 16), {80, 24}, 640, 375, 8, 8, 15, 1, 0},
      // Wide cells make a wide text screen, and so a wide target.
      {"wide cells", profile(GraphicsBackend::Kitty, 24, 16), {80, 25}, 1920, 400, 0, 24, 16, 3, 2},
      // The reported area's height limits the target to 480 x 300; scale 1 across all the same.
      {"reported area", area, {80, 25}, 640, 275, 16, 8, 11, 1, 0},
      // No room for 8 pixels a cell across: shrunk, nothing lost.
      {"narrow cells", profile(GraphicsBackend::Sixel, 6, 13), {80, 25}, 480, 300, 11, 6, 12, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureLayout l = fitPicture(c.p, c.size);
    EXPECT_EQ(l.width, c.width);
    EXPECT_EQ(l.height, c.height);
    EXPECT_EQ(l.top, c.top);
    EXPECT_EQ(l.cellPixelsX, c.cellX);
    EXPECT_EQ(l.cellPixelsY, c.cellY);
    EXPECT_EQ(l.scaleX, c.scaleX);
    EXPECT_EQ(l.scaleY, c.scaleY);
    EXPECT_GE(10 * l.width, 9 * l.targetWidth);
    EXPECT_GE(10 * l.height, 9 * l.targetHeight);
    // The target has the text screen's proportions.
    const double want = 80.0 * c.p.cellWidth / (25.0 * c.p.cellHeight);
    EXPECT_NEAR(static_cast<double>(l.targetWidth) / l.targetHeight, want, 0.01 * want);
    EXPECT_EQ(l.mapping.width(), l.width);
    EXPECT_EQ(l.mapping.height(), l.top + l.height);
    // The last text row starts on a terminal cell's top where the picture has room to move down.
    if (l.top > 0) {
      EXPECT_EQ(l.mapping.y.targetOf(192, 193).from % l.cellHeight, 0);
    }
  }
  // Kitty's canvas covers every cell the picture touches whole.
  const PictureLayout k = fitPicture(profile(GraphicsBackend::Kitty, 8, 17), {80, 24});
  EXPECT_EQ(k.canvasHeight % 17, 0);
  EXPECT_GE(k.canvasHeight, k.top + k.height);
  EXPECT_EQ(fitPicture(profile(GraphicsBackend::Sixel, 8, 17), {80, 25}).canvasHeight, 407);
}

// 1.5 screen pixels a raster pixel: the vertical strokes of the font, two
// pixels wide, all come out three wide; 15 a cell: seven lines of two and the
// blank margin line of one.
TEST(PictureLayout, CellsOfNoWholeScaleKeepTheStrokesEven) {
  const PictureLayout l = fitPicture(profile(GraphicsBackend::Sixel, 17, 33, 1000, 1000), {80, 25});
  EXPECT_EQ(firstCell(l.mapping.x), (LineSizes{1, 2, 1, 2, 1, 2, 1, 2}));
  const PictureLayout k = fitPicture(profile(GraphicsBackend::Kitty, 8, 16), {80, 24});
  EXPECT_EQ(firstCell(k.mapping.y), (LineSizes{2, 2, 2, 2, 2, 2, 2, 1}));
  // Every raster text cell of an axis looks the same.
  for (int c = 1; c < 80; ++c) {
    const PixelSpan a = l.mapping.x.targetOf(8 * c, 8 * c + 8);
    EXPECT_EQ(a.from, 12 * c);
    EXPECT_EQ(a.to, 12 * c + 12);
  }
}

TEST(PictureLayout, TheCursorGoesToTheCellUnderTheMiddleOfItsRasterCell) {
  const PictureLayout l = fitPicture(profile(GraphicsBackend::Sixel, 17, 33, 1000, 1000), {80, 25});
  ASSERT_EQ(l.cellPixelsX, 12);
  // Raster (620, 196): across 77 cells of 12 and 4 lines (1 + 2 + 1 + 2) = 930;
  // down 18 blank rows, 24 cells of 24 and 4 lines of 3 = 606.
  const CellPosition c = terminalCellOf(l, 25, 78);
  EXPECT_EQ(c.column, 930 / 17 + 1);
  EXPECT_EQ(c.row, 606 / 33 + 1);
  GraphicsProfile guess = profile(GraphicsBackend::Kitty, 8, 16);
  guess.cellSizeKnown = false;
  const PictureLayout s = fitPicture(guess, {80, 24});  // stretched by kitty over the cells
  EXPECT_EQ(s.stretchRows, 24);
  EXPECT_EQ(s.top, 0);
  EXPECT_EQ(terminalCellOf(s, 25, 80).row, 24);
}

TEST(PicturePatches, ChangedCellsBecomeBlocksOfWholeTerminalCells) {
  // kitty 8 x 16, 80 x 24: raster row 25 on terminal row 24 (368..382), 8 blank rows on top.
  const PictureLayout l = fitPicture(profile(GraphicsBackend::Kitty, 8, 16), {80, 24});
  ASSERT_EQ(l.top, 8);
  ChangedCells changed{};
  changed[24][71] = changed[24][72] = true;  // row 25, columns 72 and 73
  changed[24][75] = true;                    // two cells further: joined to them
  changed[0][0] = true;                      // raster rows 0..7: screen 8..22, terminal row 1
  const std::vector<CellBlock> blocks = blocksToRepaint(changed, l, 2);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].row, 1);
  EXPECT_EQ(blocks[0].rows, 2);
  EXPECT_EQ(blocks[1].row, 24);
  EXPECT_EQ(blocks[1].rows, 1);
  EXPECT_EQ(blocks[1].column, 72);
  EXPECT_EQ(blocks[1].columns, 5);
  const PixelBox px = pixelsOf(blocks[1], l);
  EXPECT_EQ(px.y, 368);
  EXPECT_EQ(px.height, 16);
  EXPECT_EQ(px.x, 71 * 8);
  // Joined only across gaps as wide as asked: with none, column 76 is a block of its own.
  const std::vector<CellBlock> apart = blocksToRepaint(changed, l, 1);
  ASSERT_EQ(apart.size(), 3u);
  EXPECT_EQ(apart[1].columns, 2);
  EXPECT_EQ(apart[2].column, 76);
  EXPECT_EQ(apart[2].columns, 1);

  // Runs that share cell rows are joined; changes all over the screen make one block.
  ChangedCells everywhere{};
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; c += 4) everywhere[static_cast<size_t>(r)][static_cast<size_t>(c)] = true;
  const std::vector<CellBlock> one = blocksToRepaint(everywhere, l, 2);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].row, 1);
  EXPECT_EQ(one[0].columns, 77);
}

}  // namespace
}  // namespace qv
