// Unicode rendering: braille dots from 4 x 2 pixel blocks, known characters
// shown as themselves on the graphics screen.
#include "platform/presenters/unicode_renderer.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(UnicodeRenderer, BrailleDotsFromPixelBlocks) {
  ScreenImage img;
  img.setPixel(0, 0, true);    // left column, dot row 0 -> dot 1
  img.setPixel(7, 7, true);    // right column, dot row 3 -> dot 8
  img.setPixel(8 + 5, 2, true);  // next cell: right column, dot row 1 -> dot 5
  img.setPixel(16 + 3, 6, true);  // third cell: left column, dot row 3 -> dot 7
  EXPECT_EQ(brailleCell(img, 1, 1), char32_t{0x2800 + 0x01 + 0x80});
  EXPECT_EQ(brailleCell(img, 1, 2), char32_t{0x2800 + 0x10});
  EXPECT_EQ(brailleCell(img, 1, 3), char32_t{0x2800 + 0x40});
  EXPECT_EQ(brailleCell(img, 1, 4), U' ');
  const auto lines = renderImageRegion(img, 1, 2, 1, 4);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "\u2881\u2810\u2840 ");
  EXPECT_EQ(lines[1], "    ");
}

TEST(UnicodeRenderer, AFullCellAndAHorizontalLine) {
  ScreenImage img;
  for (int y = 8; y < 16; ++y)
    for (int x = 0; x < 8; ++x) img.setPixel(x, y, true);
  for (int x = 8; x < 24; ++x) img.setPixel(x, 12, true);  // row 12: dot row 2 of text row 2
  EXPECT_EQ(brailleCell(img, 2, 1), U'\u28FF');
  EXPECT_EQ(brailleCell(img, 2, 2), char32_t{0x2800 + 0x04 + 0x20});
}

TEST(UnicodeRenderer, GraphicsScreenShowsKnownCharactersAndDotsElsewhere) {
  ScreenModel m;
  m.mode = ScreenMode::Graphics;
  for (auto& row : m.shadow) row.fill(ShadowCell{' ', true});
  m.shadow[24][0] = ShadowCell{'S', true};
  m.shadow[24][1] = ShadowCell{0xCD, true};
  m.shadow[0][0].known = false;
  m.image.setPixel(0, 0, true);
  m.image.setPixel(200, 100, true);  // under a known blank cell: the character wins
  const CellFrame f = composeCells(m);
  EXPECT_EQ(f[24][0], U'S');
  EXPECT_EQ(f[24][1], U'═');
  EXPECT_EQ(f[0][0], U'\u2801');
  EXPECT_EQ(f[12][25], U' ');
  const auto lines = frameLines(f, true);
  EXPECT_EQ(lines[24], "S═");
  EXPECT_EQ(lines[1], "");
}

TEST(UnicodeRenderer, TextScreenShowsCodePage437) {
  ScreenModel m;
  m.text[0][0] = 0xC9;
  m.text[0][1] = 0x01;
  m.text[0][2] = 0x00;
  const auto lines = frameLines(composeCells(m), false);
  EXPECT_EQ(lines[0].substr(0, 3 + 3 + 1), "╔☺ ");
  EXPECT_EQ(frameLines(composeCells(m), true)[0], "╔☺");
}

}  // namespace
}  // namespace qv
