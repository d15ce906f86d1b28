// Screen: placement and scrolling rules, the graphics raster, the line editor.
#include "platform/screen/screen.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/screen/font8x8.h"
#include "support/scripted_keys.h"

namespace qv {
namespace {

using test::ScriptedKeys;

// Keys and presenter stand before the screen because members are initialised in declaration order
// and the screen is built from both. Rows and columns are counted from 1 as in printAt, so row(3)
// reads index 2 of the model and returns all 80 cells, trailing spaces included.
struct Fixture {
  ScriptedKeys keys;
  NullPresenter presenter;
  Screen screen{keys, presenter};
  std::string row(int r) const {
    const auto& c = screen.model().text[static_cast<size_t>(r - 1)];
    return std::string(c.begin(), c.end());
  }
  std::pair<int, int> cursor() const { return {screen.cursorRow(), screen.cursorColumn()}; }
};

TEST(ScreenPlacement, ItemThatDoesNotFitStartsOnTheNextLine) {
  Fixture f;
  // Column 75 leaves 80 - 75 + 1 = 6 cells. The seventh character would not fit, so the whole item
  // moves down instead of being split, and the cells it skipped stay blank.
  f.screen.printAt(3, 75);
  f.screen.printItem("ABCDEFG");  // 7 characters, 6 columns left
  EXPECT_EQ(f.row(3).substr(74), std::string(6, ' '));
  EXPECT_EQ(f.row(4).substr(0, 7), "ABCDEFG");
  EXPECT_EQ(f.cursor(), std::make_pair(4, 8));
}

TEST(ScreenPlacement, ItemThatFitsExactlyEndsWithALineEnd) {
  Fixture f;
  f.screen.printAt(3, 75);
  f.screen.printItem("ABCDEF");  // fills columns 75..80; column 80 forces a line end
  EXPECT_EQ(f.row(3).substr(74), "ABCDEF");
  EXPECT_EQ(f.cursor(), std::make_pair(4, 1));
}

TEST(ScreenPlacement, LongItemInColumnOneWrapsWithoutExtraLineEnd) {
  Fixture f;
  // Column 1 is the case where moving down gains nothing: an item of 85 characters fits no row. It
  // is written where it stands, 80 cells on row 1 and 5 on row 2, which leaves the cursor in
  // column 6.
  f.screen.printAt(1, 1);
  f.screen.printItem(std::string(85, 'x'));
  EXPECT_EQ(f.row(1), std::string(80, 'x'));
  EXPECT_EQ(f.row(2).substr(0, 6), "xxxxx ");
  EXPECT_EQ(f.cursor(), std::make_pair(2, 6));
}

TEST(ScreenPlacement, LineEndOnRows24And25ScrollsRowsOneTo24) {
  // Both start rows must end at row 24, column 1. From row 24 the cursor would otherwise enter row
  // 25; from row 25 it goes back up. In either case rows 1 to 24 move up by one, so "second"
  // replaces "top" and row 24 becomes blank.
  for (int startRow : {24, 25}) {
    Fixture f;
    f.screen.printAt(1, 1);
    f.screen.printItem("top");
    f.screen.printAt(2, 1);
    f.screen.printItem("second");
    f.screen.printAt(25, 1);
    f.screen.printItem("bottom");
    f.screen.printAt(startRow, 10);
    f.screen.lineEnd();
    EXPECT_EQ(f.row(1).substr(0, 6), "second") << startRow;
    EXPECT_EQ(f.row(24), std::string(80, ' ')) << startRow;
    EXPECT_EQ(f.row(25).substr(0, 6), "bottom") << "row 25 never scrolls";
    EXPECT_EQ(f.cursor(), std::make_pair(24, 1));
  }
}

TEST(ScreenPlacement, ClearScreenBlanksEverythingAndHomesTheCursor) {
  Fixture f;
  f.screen.printAt(25, 80);
  // Writing in column 80 forces a line end, so the cursor is already at row 24 when the clear
  // comes, while the Z stays on row 25. That row takes no part in scrolling, so only a real clear
  // of all 25 rows blanks it.
  f.screen.printItem("Z");
  f.screen.clearScreen();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.row(r), std::string(80, ' '));
  EXPECT_EQ(f.cursor(), std::make_pair(1, 1));
}

// ---- graphics raster ----

std::set<std::pair<int, int>> litPixels(const ScreenImage& img) {
  // Walks the whole 640 x 200 raster, so comparing the result with an expected set catches stray
  // pixels as well as lacking ones.
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x)
      if (img.pixel(x, y)) out.insert({x, y});
  return out;
}

TEST(ScreenImageLayout, ByteAddressesOfKnownPixels) {
  EXPECT_EQ(ScreenImage::byteIndex(0, 0), 0u);
  EXPECT_EQ(ScreenImage::bitMask(0), 0x80);
  // Even pixel rows fill the first 8192 bytes and odd rows the second half, 80 bytes a row. Row
  // 199 is odd, the 99th of its half counting from 0, and x = 639 lies in byte 639 / 8 = 79 of it.
  // The leftmost pixel of a byte is its highest bit, so 639 % 8 = 7 gives mask 0x01.
  EXPECT_EQ(ScreenImage::byteIndex(639, 199), 8192u + 80u * 99u + 79u);
  EXPECT_EQ(ScreenImage::bitMask(639), 0x01);
  EXPECT_EQ(ScreenImage::byteIndex(8, 1), 8192u + 1u);
  EXPECT_EQ(ScreenImage::bitMask(8), 0x80);
  ScreenImage img;
  img.setPixel(639, 199, true);
  EXPECT_EQ(img.bytes()[8192 + 80 * 99 + 79], 0x01);
}

TEST(ScreenGraphics, PlotPointOutsideChangesNothing) {
  Fixture f;
  f.screen.enterGraphicsMode();
  // Each pair is out of range on one axis only, so both axes need their own check at both ends.
  // Points are dropped here, unlike line ends, which are pulled to the nearest edge.
  for (auto [x, y] : {std::pair{640, 10}, {-1, 10}, {10, 200}, {10, -1}}) f.screen.plotPoint(x, y);
  EXPECT_TRUE(litPixels(f.screen.image()).empty());
}

TEST(ScreenGraphics, LinesFollowTheErrorTermAndClampToTheEdges) {
  struct Case {
    int x1, y1, x2, y2;
    std::set<std::pair<int, int>> expected;
  };
  auto column = [](int x, int from, int to) {
    std::set<std::pair<int, int>> s;
    for (int y = from; y <= to; ++y) s.insert({x, y});
    return s;
  };
  // The first two cases draw one line in both directions and must light the same pixels: with
  // slope 2/5, x = 2 gives 0.8 and so row 1, x = 3 gives 1.2 and stays there. The line at x = 700
  // appears in column 639, which shows clamping; clipping would leave nothing. Equal end points
  // still light one pixel.
  const Case cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {100, -50, 100, 50, column(100, 0, 50)},
      {700, 10, 700, 20, column(639, 10, 20)},
      {630, 7, 632, 7, {{630, 7}, {631, 7}, {632, 7}}},
      {3, 3, 3, 3, {{3, 3}}},
      {0, 0, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
  };
  for (const auto& c : cases) {
    // A new screen for each case, since lines add to the raster and earlier pixels would spoil the
    // exact comparison.
    Fixture f;
    f.screen.enterGraphicsMode();
    f.screen.drawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(litPixels(f.screen.image()), c.expected) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
  }
}

TEST(ScreenGraphics, TextCellReplacesAllItsPixelsWithTheGlyph) {
  Fixture f;
  f.screen.enterGraphicsMode();
  f.screen.drawLine(0, 192, 7, 199);  // chart pixels under row 25, column 1
  f.screen.drawLine(0, 199, 7, 192);
  f.screen.printAt(25, 1);
  f.screen.putChars("A");
  // Text row 25 starts at pixel row 24 * 8 = 192. Unlit glyph bits are compared too, so merging
  // the glyph with the two crossed lines instead of replacing them would fail.
  for (int r = 0; r < 8; ++r)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(f.screen.image().pixel(x, 192 + r), (kFont8x8['A'][r] & (0x80 >> x)) != 0) << x << "," << r;
  EXPECT_TRUE(f.screen.model().shadow[24][0].known);
  EXPECT_EQ(f.screen.model().shadow[24][0].ch, 'A');
}

TEST(ScreenGraphics, ScrollMovesTextRowsUpAndKeepsRow25) {
  Fixture f;
  f.screen.enterGraphicsMode();
  // Text row 2 covers pixel rows 8 to 15. One scroll moves the raster up by 8, so the point goes
  // from y = 11 to y = 3, while the one at y = 195 lies in the fixed last row.
  f.screen.plotPoint(5, 8 + 3);    // in text row 2
  f.screen.plotPoint(5, 192 + 3);  // in text row 25
  f.screen.printAt(24, 1);
  f.screen.lineEnd();
  EXPECT_TRUE(f.screen.image().pixel(5, 3));
  EXPECT_FALSE(f.screen.image().pixel(5, 11));
  EXPECT_TRUE(f.screen.image().pixel(5, 195));
}

TEST(ScreenModes, SwitchingToTheShownModeKeepsTheScreen) {
  Fixture f;
  f.screen.enterGraphicsMode();
  f.screen.plotPoint(1, 1);
  f.screen.printAt(5, 5);
  // Asking for the mode already shown must touch neither raster nor cursor. Only a real change of
  // mode clears and homes, as the trip through text mode below shows.
  f.screen.enterGraphicsMode();
  EXPECT_TRUE(f.screen.image().pixel(1, 1));
  EXPECT_EQ(f.cursor(), std::make_pair(5, 5));
  f.screen.enterTextMode();
  EXPECT_FALSE(f.screen.graphicsShown());
  EXPECT_EQ(f.cursor(), std::make_pair(1, 1));
  f.screen.enterGraphicsMode();
  EXPECT_FALSE(f.screen.image().pixel(1, 1)) << "entering from text clears the raster";
}

TEST(ScreenGraphics, LoadedPictureKeepsOnlyCharactersWhoseCellsAreGlyphs) {
  Fixture f;
  f.screen.enterGraphicsMode();
  f.screen.putChars("Hi");
  f.screen.plotPoint(20, 3);  // cell (1, 3): a glyph cell with an extra pixel is no glyph
  ScreenImage picture = f.screen.image();
  // The picture changes the first half's first bytes: cell (1, 1) now holds part of an 'H' only.
  std::vector<uint8_t> bytes(picture.bytes().begin(), picture.bytes().end());
  bytes[0] = 0x5A;
  // The 100 bytes cover pixel row 0 (80 bytes) and the first 20 bytes of row 2; the rest of the
  // raster has to keep its contents. The 'i' in cell (1, 2) is recognised only because its
  // remaining pixel rows are still there. The flags follow from the pixels now shown, not from
  // what was printed earlier, so the altered 'H' becomes unknown.
  f.screen.replaceImage(std::span<const uint8_t>(bytes.data(), 100));
  EXPECT_EQ(f.screen.image().bytes()[0], 0x5A);
  EXPECT_FALSE(f.screen.model().shadow[0][0].known);
  EXPECT_TRUE(f.screen.model().shadow[0][1].known);
  EXPECT_EQ(f.screen.model().shadow[0][1].ch, 'i');
  EXPECT_FALSE(f.screen.model().shadow[0][2].known);
  EXPECT_TRUE(f.screen.model().shadow[0][3].known) << "a blank cell reads as a space";
  EXPECT_EQ(f.screen.model().shadow[0][3].ch, ' ');
}

// ---- line editor ----

Key ch(char c) { return Key{Key::Kind::Char, static_cast<uint8_t>(c)}; }
Key k(Key::Kind kind) { return Key{kind, 0}; }

TEST(LineEditor, AnswerStartsEmptyAndOverwritesTheCells) {
  Fixture f;
  f.screen.printAt(10, 49);
  f.screen.putChars("DJ.PRN");
  f.screen.printAt(10, 49);
  // The old text is only background: typing replaces "DJ", and ".PRN" stays visible without
  // becoming part of the answer. Enter adds no line end, so the cursor rests just after the two
  // typed characters, at 49 + 2 = 51.
  f.keys.typeLine("AB");
  EXPECT_EQ(f.screen.readAnswer(), "AB");
  EXPECT_EQ(f.row(10).substr(48, 6), "AB.PRN");
  EXPECT_EQ(f.cursor(), std::make_pair(10, 51));
}

TEST(LineEditor, EditingKeys) {
  struct Case {
    std::vector<Key> keys;
    std::string answer;
    std::string shown;  // the first cells from the answer's start
  };
  using K = Key::Kind;
  // Typing inserts at the cursor: A, C, Left, B gives "ABC", not "AB". Escape empties the answer
  // and editing goes on. Cells freed by a deletion must turn blank, hence the four cells compared.
  // In the last case Backspace and Left at the start, and Right at the end, do nothing.
  const Case cases[] = {
      {{ch('A'), ch('B'), ch('C'), k(K::Backspace)}, "AB", "AB  "},
      {{ch('A'), ch('B'), k(K::Escape), ch('Z')}, "Z", "Z   "},
      {{ch('A'), ch('C'), k(K::Left), ch('B')}, "ABC", "ABC "},
      {{ch('B'), ch('C'), k(K::Home), ch('A'), k(K::End), ch('D')}, "ABCD", "ABCD"},
      {{ch('A'), ch('B'), k(K::Left), k(K::Left), k(K::Delete)}, "B", "B   "},
      {{k(K::Backspace), k(K::Left), ch('X'), k(K::Right), k(K::Right)}, "X", "X   "},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.screen.printAt(5, 1);
    for (const Key& key : c.keys) f.keys.press(key);
    f.keys.press(k(K::Enter));
    EXPECT_EQ(f.screen.readAnswer(), c.answer);
    EXPECT_EQ(f.row(5).substr(0, 4), c.shown);
  }
}

TEST(LineEditor, At255CharactersFurtherKeysOnlyRing) {
  struct CountingPresenter : NullPresenter {
    int bells = 0;
    void bell() override { ++bells; }
  };
  ScriptedKeys keys;
  CountingPresenter presenter;
  Screen screen{keys, presenter};
  keys.typeLine(std::string(300, '7'));
  EXPECT_EQ(screen.readAnswer(), std::string(255, '7'));
  // 300 typed characters less the 255 kept leave 45, one ring for each refused key. Enter still
  // works at the limit, or readAnswer would not return.
  EXPECT_EQ(presenter.bells, 45);
}

TEST(LineEditor, AnswerPastColumn80OnRow25ScrollsAsTheCursorRulesSay) {
  Fixture f;
  // "123456" fills columns 75 to 80 of row 25; the forced line end scrolls rows 1 to 24 and puts
  // the cursor at row 24, where "789" follows. The answer is one string although its two parts
  // stand in reverse order on the screen.
  f.screen.printAt(25, 75);
  f.keys.typeLine("123456789");
  EXPECT_EQ(f.screen.readAnswer(), "123456789");
  EXPECT_EQ(f.row(25).substr(74), "123456");
  EXPECT_EQ(f.row(24).substr(0, 4), "789 ");
  EXPECT_EQ(f.cursor(), std::make_pair(24, 4));
}

TEST(LineEditor, BackspaceFollowsTextThatScrolled) {
  Fixture f;
  // The editor has to move its remembered start up with the scroll, from row 24 to row 23. Of the
  // three Backspaces, two remove "e" and "d" on row 24 and the third crosses back to remove "c" in
  // column 80 of row 23, where the cursor then stays.
  f.screen.printAt(24, 78);
  for (char c : std::string("abcde")) f.keys.press(ch(c));
  f.keys.press(k(Key::Kind::Backspace));
  f.keys.press(k(Key::Kind::Backspace));
  f.keys.press(k(Key::Kind::Backspace));
  f.keys.press(k(Key::Kind::Enter));
  EXPECT_EQ(f.screen.readAnswer(), "ab");
  // "abc" filled 78..80 of row 24, which then scrolled to row 23.
  EXPECT_EQ(f.row(23).substr(77), "ab ");
  EXPECT_EQ(f.row(24).substr(0, 3), "   ");
  EXPECT_EQ(f.cursor(), std::make_pair(23, 80));
}

TEST(LineEditor, BreakAndEndOfInputEndTheProgram) {
  Fixture f;
  // Break discards the unfinished "1" and leaves by exception instead of returning an answer.
  f.keys.press(ch('1'));
  f.keys.press(k(Key::Kind::Break));
  try {
    f.screen.readAnswer();
    FAIL();
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.reason, EndReason::Break);
  }
  try {
    // The script is used up by now, so the second call finds no key at all and must report a
    // different reason.
    f.screen.readAnswer();
    FAIL();
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.reason, EndReason::EndOfInput);
  }
}

}  // namespace
}  // namespace qv
