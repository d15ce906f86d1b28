// The chart in terminals that show pictures, end to end: the program charts
// the sample data, a name is typed at the save question, the picture is
// viewed and the program ends.
// - In a real xterm 379 (fixed at 80 x 25, 80 x 24 and 120 x 40, DejaVu 10
//   and 14, and 20 past maxGraphicSize 1000x1000), kitty 0.26.5 (8 x 16 at
//   80 x 25 and 80 x 24, DejaVu 20) and mlterm 3.9 (8 x 16, 8 x 17) under
//   Xvfb: the screenshot while the name is typed, after it, and of the
//   viewed picture equals the saved picture under the mapping chosen for that
//   window (pixel for pixel, and by cell_check.py), row 25 included, but for
//   the cursor and the cells not typed yet, and covers at least 90 % of the
//   target; the menu comes back, and after the end nothing of the pictures
//   is left.
// - In fake-term.py playing xterm or kitty: every key of the name costs at
//   most 2 % of the whole chart's bytes, and the pictures sent, laid on top of
//   each other, show the saved picture under the chosen mapping.
// Skipped, with the reason, where the drivers, X or a terminal are missing.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "e2e/picture_terminals.h"
#include "platform/presenters/picture_layout.h"

namespace qv {
namespace {

using namespace e2e;

struct RealTerminal {
  const char* name;
  const char* driver;
  const char* program;  // must be installed
  std::vector<std::string> args;
  GraphicsBackend backend;
  int columns, rows;
  int cellWidth, cellHeight;  // what the driver's window has
  int maxWidth, maxHeight;    // the graphics maximum the terminal reports (0: none)
  bool mainText;  // the driver can put text on the normal screen to see it given back
};

// The layout the program must choose for a terminal, from the same facts.
PictureLayout expectedLayout(GraphicsBackend backend, int columns, int rows, int cellW, int cellH, int maxW, int maxH) {
  const GraphicsProfile p{.backend = backend, .cellWidth = cellW, .cellHeight = cellH, .cellSizeKnown = true,
                          .maxPictureWidth = maxW, .maxPictureHeight = maxH};
  return fitPicture(p, TerminalSize{columns, rows, 0, 0});
}

const std::vector<RealTerminal>& realTerminals() {
  const std::vector<std::string> max1000 = {"--xterm-arg", "-xrm", "--xterm-arg", "XTerm*maxGraphicSize: 1000x1000"};
  auto dejavu = [&](const char* size) {
    std::vector<std::string> a = {"--fa", "DejaVu Sans Mono", "--fs", size};
    a.insert(a.end(), max1000.begin(), max1000.end());
    return a;
  };
  static const std::vector<RealTerminal> t = {
      // xterm's "fixed" 8 x 13: 312 rows above the last text row, 12 a text row.
      {"xterm_fixed_8x13", "xterm-shot.sh", "xterm", {}, GraphicsBackend::Sixel, 80, 25, 8, 13, 1600, 1200, false},
      {"xterm_80x24", "xterm-shot.sh", "xterm", {"--size", "80x24"}, GraphicsBackend::Sixel, 80, 24, 8, 13, 1600, 1200,
       false},
      {"xterm_120x40", "xterm-shot.sh", "xterm", {"--size", "120x40"}, GraphicsBackend::Sixel, 120, 40, 8, 13, 1600,
       1200, false},
      {"xterm_dejavu_10", "xterm-shot.sh", "xterm", dejavu("10"), GraphicsBackend::Sixel, 80, 25, 8, 17, 1000, 1000, false},
      {"xterm_dejavu_14", "xterm-shot.sh", "xterm", dejavu("14"), GraphicsBackend::Sixel, 80, 25, 12, 24, 1000, 1000, false},
      // 20 points, 17 x 33 cells, 1360 x 825: maxGraphicSize 1000x1000 limits the width.
      {"xterm_dejavu_20_max_1000", "xterm-shot.sh", "xterm", dejavu("20"), GraphicsBackend::Sixel, 80, 25, 17, 33, 1000,
       1000, false},
      {"kitty_8x16", "kitty-shot.sh", "kitty", {"--main-text", "SHELL SCREEN"}, GraphicsBackend::Kitty, 80, 25, 8, 16, 0,
       0, true},
      {"kitty_80x24", "kitty-shot.sh", "kitty", {"--main-text", "SHELL SCREEN", "--size", "80x24"},
       GraphicsBackend::Kitty, 80, 24, 8, 16, 0, 0, true},
      // DejaVu Sans Mono 20 points: kitty's own 16 x 32 cells, 1280 x 800.
      {"kitty_dejavu_20", "kitty-shot.sh", "kitty", {"--main-text", "SHELL SCREEN", "--font-size", "20", "--cell", "16x32"},
       GraphicsBackend::Kitty, 80, 25, 16, 32, 0, 0, true},
      {"mlterm_8x16", "mlterm-shot.sh", "mlterm", {"--main-text", "SHELL SCREEN"}, GraphicsBackend::Sixel, 80, 25, 8, 16,
       0, 0, true},
      {"mlterm_8x17", "mlterm-shot.sh", "mlterm", {"--main-text", "SHELL SCREEN", "--cell", "8x17"},
       GraphicsBackend::Sixel, 80, 25, 8, 17, 0, 0, true},
  };
  return t;
}

void PrintTo(const RealTerminal& t, std::ostream* os) { *os << t.name; }

// cell_check.py: the picture's box on the screen, and how many of its 2,000
// text cells differ in lit area from the picture file (any scale, whole or not).
struct CellCheck {
  bool ok = false;
  int x = 0, y = 0, width = 0, height = 0, off = 0;
  std::string said;
};
CellCheck cellCheck(const std::string& png, const std::string& picture) {
  CellCheck c;
  int status = 0;
  c.said = runCommand("python3 " + quoted(toolsDir() + "/cell_check.py") + " " + quoted(png) + " " + quoted(picture) +
                          " 2>&1",
                      status);
  c.ok = std::sscanf(c.said.c_str(), "picture %dx%d at %d,%d", &c.width, &c.height, &c.x, &c.y) == 4;
  const size_t at = c.said.find("cells off");
  if (at != std::string::npos) {
    size_t start = c.said.rfind(", ", at);
    c.off = std::atoi(c.said.c_str() + (start == std::string::npos ? 0 : start + 2));
  }
  return c;
}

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
  const PictureLayout l = expectedLayout(t.backend, t.columns, t.rows, t.cellWidth, t.cellHeight, t.maxWidth, t.maxHeight);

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
  const ScreenBox pictureBox{0, l.top, l.width, l.top + l.height};
  for (const Shot& s : shots) {
    const std::string png = run.shot(std::string(s.snap) + ".png");
    const RasterBox allowed = s.text ? s.text->with(rasterCells(s.row, s.column)) : rasterCells(s.row, s.column);
    std::string said;
    // Pixel for pixel the saved picture under the chosen mapping, but where allowed.
    EXPECT_TRUE(screenshotMatches(png, picture, l, allowed, said)) << s.snap << ": " << said;
    // And by the independent cell check, at the place and size chosen.
    const CellCheck c = cellCheck(png, picture);
    EXPECT_TRUE(c.ok && c.off <= 3) << s.snap << ": " << c.said;
    EXPECT_NEAR(c.width, l.width, 1) << c.said;
    EXPECT_NEAR(c.height, l.height, 1) << c.said;
    EXPECT_GE(10 * c.width, 9 * l.targetWidth) << c.said;
    EXPECT_GE(10 * c.height, 9 * l.targetHeight) << c.said;
    // Beside and below the picture the window stays blank.
    EXPECT_EQ(lightPixelsOutside(png, pictureBox), 0) << s.snap;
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
  GraphicsBackend backend;
  int rows, cellWidth, cellHeight;
  int maxWidth, maxHeight;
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

  const PictureLayout l = expectedLayout(t.backend, 80, t.rows, t.cellWidth, t.cellHeight, t.maxWidth, t.maxHeight);
  const ScreenImage saved = pictureRaster(run.dir.file("CHART1.BAS"));
  const Bitmap want = mapRaster(saved, l.mapping);
  // fake-term answers as xterm: private colour registers, which the program turns off.
  const Bitmap shown = composite(run.shots(), rec, "typed", t.cellWidth, t.cellHeight, want.width, want.height,
                                 t.backend == GraphicsBackend::Sixel);
  // Only the cursor after the name may differ (drawn into the picture).
  EXPECT_EQ(differingPixels(shown, want, l, rasterCells(25, 78)), 0);
}

const FakeTerminal kFakeTerminals[] = {
    {"xterm_8x16", {"--mode", "sixel"}, GraphicsBackend::Sixel, 25, 8, 16, 1600, 1200},
    {"xterm_strict_8x13", {"--mode", "sixel", "--strict", "--cell", "8x13"}, GraphicsBackend::Sixel, 25, 8, 13, 1600, 1200},
    {"xterm_10x20", {"--mode", "sixel", "--cell", "10x20"}, GraphicsBackend::Sixel, 25, 10, 20, 1600, 1200},
    {"xterm_80x24", {"--mode", "sixel", "--rows", "24"}, GraphicsBackend::Sixel, 24, 8, 16, 1600, 1200},
    {"kitty_8x16", {"--mode", "kitty"}, GraphicsBackend::Kitty, 25, 8, 16, 0, 0},
    {"kitty_80x24", {"--mode", "kitty", "--rows", "24"}, GraphicsBackend::Kitty, 24, 8, 16, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Terminals, ChartInFakeTerm, ::testing::ValuesIn(kFakeTerminals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
