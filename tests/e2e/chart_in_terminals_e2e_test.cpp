// The chart in terminals that show pictures, end to end: the program charts
// the sample data, a name is typed at the save question, the picture is
// viewed and the program ends.
// - In a real xterm 379 (two font sizes, a large font past maxGraphicSize
//   1000x1000, and 80 x 24), kitty 0.26.5 and mlterm 3.9 under Xvfb: the
//   screenshot while the name is typed, after it, and of the viewed picture
//   equals the saved picture at the scale chosen for that window, row 25
//   included, but for the cursor and the cells not typed yet; the menu comes
//   back, and after the end nothing of the pictures is left.
// - In fake-term.py playing xterm or kitty: every key of the name costs at
//   most 2 % of the whole chart's bytes, and the pictures sent, laid on top of
//   each other, show the saved picture.
// Skipped, with the reason, where the drivers, X or a terminal are missing.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "e2e/picture_terminals.h"

namespace qv {
namespace {

using namespace e2e;

struct RealTerminal {
  const char* name;
  const char* driver;
  const char* program;  // must be installed
  std::vector<std::string> args;
  int cellWidth, cellHeight;  // what the driver's window has
  int pictureWidth, pictureHeight;  // what the program must choose for it
  bool ownCursor;  // the terminal's cursor (kitty); else drawn in the picture (sixel)
  bool mainText;   // the driver can put text on the normal screen to see it given back
};

const std::vector<RealTerminal>& realTerminals() {
  static const std::vector<RealTerminal> t = {
      // xterm's "fixed" 8 x 13: the last text row kept free leaves 312 rows, so 1 x 1.
      {"xterm_fixed_8x13", "xterm-shot.sh", "xterm", {}, 8, 13, 640, 200, false, false},
      // DejaVu Sans Mono 10: 8 x 17 cells, 408 rows above the last: rows doubled.
      {"xterm_dejavu_8x17", "xterm-shot.sh", "xterm", {"--fa", "DejaVu Sans Mono", "--fs", "10"}, 8, 17, 640, 400,
       false, false},
      // 20 points, 17 x 33 cells, 1360 x 825: maxGraphicSize 1000x1000 allows one 640 across, three times 200 down.
      {"xterm_large_font_max_1000",
       "xterm-shot.sh",
       "xterm",
       {"--fa", "DejaVu Sans Mono", "--fs", "20", "--xterm-arg", "-xrm", "--xterm-arg", "XTerm*maxGraphicSize: 1000x1000"},
       17, 33, 640, 600, false, false},
      {"xterm_80x24", "xterm-shot.sh", "xterm", {"--size", "80x24"}, 8, 13, 640, 200, false, false},
      {"kitty_8x16", "kitty-shot.sh", "kitty", {"--main-text", "SHELL SCREEN"}, 8, 16, 640, 400, true, true},
      {"kitty_80x24", "kitty-shot.sh", "kitty", {"--main-text", "SHELL SCREEN", "--size", "80x24"}, 8, 16, 640, 200,
       true, true},
      {"mlterm_8x16", "mlterm-shot.sh", "mlterm", {"--main-text", "SHELL SCREEN"}, 8, 16, 640, 200, false, true},
      // 8 x 17: raster rows doubled, so text rows and cell rows do not line up and each
      // repaint covers two cell rows that mlterm replaces whole.
      {"mlterm_8x17", "mlterm-shot.sh", "mlterm", {"--main-text", "SHELL SCREEN", "--cell", "8x17"}, 8, 17, 640, 400,
       false, true},
  };
  return t;
}

void PrintTo(const RealTerminal& t, std::ostream* os) { *os << t.name; }

class ChartInARealTerminal : public ::testing::TestWithParam<RealTerminal> {};

TEST_P(ChartInARealTerminal, ShowsTheSavedPictureWhileANameIsTypedAndAfter) {
  const RealTerminal& t = GetParam();
  const std::string why = missingTools({"python3", "Xvfb", "xdotool", "import", "pngtopnm", t.program});
  if (!why.empty()) GTEST_SKIP() << why;
  ChartRun run;
  std::vector<std::string> args = t.args;
  args.push_back("--no-install");
  std::string report;
  const int status = run.drive(t.driver, args, report);
  // 3: the driver could not set up X or the terminal here (a font or GL driver missing, say).
  if (status == 3) GTEST_SKIP() << "the terminal could not be started:\n" << report;
  ASSERT_EQ(status, 0) << report;
  const std::string picture = run.dir.file("CHART1.BAS");
  ASSERT_EQ(readBytes(picture).size(), 16512u) << report;

  // The window's pixel under the middle of raster cell (row, column).
  struct Pixel {
    int x, y;
  };
  auto pixelUnder = [&](int row, int column) {
    return Pixel{(8 * (column - 1) + 4) * t.pictureWidth / 640, (8 * (row - 1) + 4) * t.pictureHeight / 200};
  };
  auto cursorAt = [&](int row, int column) {
    if (!t.ownCursor) return rasterCells(row, column);
    // The terminal's cursor sits in the terminal cell under the middle of the raster cell.
    const Pixel p = pixelUnder(row, column);
    return rasterUnder(p.y / t.cellHeight + 1, p.x / t.cellWidth + 1, t.cellWidth, t.cellHeight, t.pictureWidth,
                       t.pictureHeight);
  };
  struct Shot {
    const char* snap;
    int row, column;                // the cursor's raster cell
    std::optional<RasterBox> text;  // what else may differ from the picture file
  };
  const Shot shots[] = {
      // CHA typed: RT1 not yet, the cursor after A.
      {"typing", 25, 75, rasterCells(25, 75, 3)},
      // CHART1 typed: only the cursor after it.
      {"typed", 25, 78, std::nullopt},
      // The viewer's "? " over the picture, and the cursor after it.
      {"viewed", 16, 3, rasterCells(16, 1, 2)},
  };
  const ScreenBox pictureBox{0, 0, t.pictureWidth, t.pictureHeight};
  for (const Shot& s : shots) {
    const std::string png = run.shot(std::string(s.snap) + ".png");
    const RasterBox cursor = cursorAt(s.row, s.column);
    const RasterBox allowed = s.text ? s.text->with(cursor) : cursor;
    std::string said;
    EXPECT_TRUE(screenshotMatches(png, picture, t.pictureWidth, t.pictureHeight, allowed, said)) << s.snap << ": " << said;
    // Beside and below the picture the window stays blank, but for the terminal's cursor.
    ScreenBox cursorCell;
    if (t.ownCursor) {
      const Pixel p = pixelUnder(s.row, s.column);
      cursorCell = {p.x / t.cellWidth * t.cellWidth, p.y / t.cellHeight * t.cellHeight,
                    (p.x / t.cellWidth + 1) * t.cellWidth, (p.y / t.cellHeight + 1) * t.cellHeight};
    }
    EXPECT_EQ(lightPixelsOutside(png, pictureBox, cursorCell), 0) << s.snap;
  }
  // The menu comes back after the chart, and after the end nothing of the
  // pictures is left: the screen shows at most its first two text rows.
  EXPECT_NE(readBytes(run.shot("menu2.txt")).find("SELECT NUMBER OF CHOICE"), std::string::npos);
  EXPECT_EQ(lightPixelsOutside(run.shot("after-quit.png"), {0, 0, 80 * t.cellWidth, 2 * t.cellHeight}), 0) << report;
  if (t.mainText) {
    EXPECT_NE(readBytes(run.shot("after-quit.txt")).find("SHELL SCREEN"), std::string::npos);
    EXPECT_NE(report.find("tty settings after the exit: the same as before the start"), std::string::npos) << report;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, ChartInARealTerminal, ::testing::ValuesIn(realTerminals()),
                         [](const auto& info) { return std::string(info.param.name); });

struct FakeTerminal {
  const char* name;
  std::vector<std::string> args;
  int cellWidth, cellHeight;
  int pictureWidth, pictureHeight;
  bool drawnCursor;
};

void PrintTo(const FakeTerminal& t, std::ostream* os) { *os << t.name; }

class ChartInFakeTerm : public ::testing::TestWithParam<FakeTerminal> {};

TEST_P(ChartInFakeTerm, EachKeyCostsAtMostTwoPercentAndThePicturesAddUpToTheSavedOne) {
  const FakeTerminal& t = GetParam();
  const std::string why = missingTools({"python3"});
  if (!why.empty()) GTEST_SKIP() << why;
  ChartRun run;
  std::vector<std::string> args = t.args;
  args.push_back("--no-install");
  std::string report;
  ASSERT_EQ(run.drive("fake-term.py", args, report), 0) << report;
  const FakeTermRecord rec = readSummary(run.shot("summary.json"));
  ASSERT_FALSE(rec.pictures.empty()) << report;
  ASSERT_TRUE(rec.visible.count("typed") && rec.visible.count("chart")) << report;

  // The whole chart is the first picture; the keys C H A R T 1 are the
  // pictures after the "typing" snap's first one, up to the "typed" snap.
  const SentPicture& whole = rec.pictures.front();
  EXPECT_EQ(rec.visible.at("chart"), std::vector<int>{whole.n});
  const std::vector<int>& typing = rec.visible.at("typing");
  const std::vector<int>& typed = rec.visible.at("typed");
  ASSERT_GE(typed.size(), 7u);
  for (size_t k = typed.size() - 6; k < typed.size(); ++k) {
    const SentPicture& key = rec.pictures.at(static_cast<size_t>(typed[k] - 1));
    EXPECT_LE(key.bytes * 50, whole.bytes) << "picture " << key.n << ": " << key.bytes << " of " << whole.bytes;
  }
  ASSERT_EQ(typing.size() + 3, typed.size());

  const ScreenImage saved = pictureRaster(run.dir.file("CHART1.BAS"));
  const Bitmap want = scaleRaster(saved, t.pictureWidth, t.pictureHeight);
  const Bitmap shown = composite(run.shots(), rec, "typed", t.cellWidth, t.cellHeight, t.pictureWidth, t.pictureHeight);
  // Only the cursor after the name may differ (drawn into a sixel picture).
  const RasterBox cursor = rasterCells(25, 78);
  int differ = 0;
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x) {
      const int rx = x * 640 / want.width, ry = y * 200 / want.height;
      const bool inCursor = t.drawnCursor && cursor.contains({rx, ry, rx, ry});
      if (!inCursor && shown.at(x, y) != want.at(x, y)) ++differ;
    }
  EXPECT_EQ(differ, 0);
}

const FakeTerminal kFakeTerminals[] = {
    {"xterm_8x16", {"--mode", "sixel"}, 8, 16, 640, 200, true},
    {"xterm_strict_8x13", {"--mode", "sixel", "--strict", "--cell", "8x13"}, 8, 13, 640, 200, true},
    {"xterm_10x20", {"--mode", "sixel", "--cell", "10x20"}, 10, 20, 640, 400, true},
    {"xterm_80x24", {"--mode", "sixel", "--rows", "24"}, 8, 16, 640, 200, true},
    {"kitty_8x16", {"--mode", "kitty"}, 8, 16, 640, 400, false},
    {"kitty_80x24", {"--mode", "kitty", "--rows", "24"}, 8, 16, 640, 200, false},
};

INSTANTIATE_TEST_SUITE_P(Terminals, ChartInFakeTerm, ::testing::ValuesIn(kFakeTerminals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
