// The chart's other forms: the kept drawing against today's pictures for
// every indicator, the SVG and the fine PNG against the picture by the place
// of their lit pixels, and the options of `chart` that ask for them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "chart/catalogue.h"
#include "chart/screen_canvas.h"
#include "platform/vector/cell_font.h"
#include "platform/vector/chart_svg.h"
#include "platform/vector/fine_raster.h"
#include "support/lit_pixels.h"
#include "support/scripted_keys.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"
#include "tool/indicators/chart_engine.h"
#include "tool/indicators/indicator_commands.h"
#include "tool/cli/tool_cli.h"

namespace qv {
namespace {

using test::ToolRun;

using test::readBytes;
using test::TempDir;
using test::writeBytes;

// The hashes below, the labels and dates expected of indicator 4 and the README's example image
// all rest on this file's exact content, so a change to it means making every one of them again.
const std::string kSample = std::string(QV_SOURCE_DIR) + "/data/DJ.PRN";

// 64-bit FNV-1a: each byte is XORed in before the multiplication, and the product wraps modulo
// 2^64, which unsigned arithmetic guarantees. Swapping the two steps would give FNV-1 and match
// none of the hashes in the table.
uint64_t fnv1a(const ScreenImage& image) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : image.bytes()) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

// The pictures of data/DJ.PRN with each row's usual answers (FNV-1a of the
// 16 384 bytes), as the chart drew them before it was said through a canvas.
struct Picture {
  int indicator;
  uint64_t hash;
};
// One row for each indicator of the catalogue, matched by number and not by place. The numbers
// skip 19 and 25; an indicator added to the catalogue fails the test until its hash is given here.
constexpr Picture kTodaysPictures[] = {
    {1, 0x9cd9ed3ba6142210ull},  {2, 0x9e3df42867008d57ull},  {3, 0x97fb440b082449a3ull},
    {4, 0xaa0c497dd02a6cd9ull},  {5, 0x911468ccd4a32ac4ull},  {6, 0x16f276c7cb51870eull},
    {7, 0x0684e1c2d6955e31ull},  {8, 0xf5bee1e712201c13ull},  {9, 0x5801dbc8e7f343a4ull},
    {10, 0x2e3bd9e4fb1174afull}, {11, 0x65207f7336b13d53ull}, {12, 0x98d8ad91b53ab8dcull},
    {13, 0x6219bb2d81d2d0a4ull}, {14, 0x3b0201c2ad74d529ull}, {15, 0x373270e0a0de0bb8ull},
    {16, 0xbd5affa498172695ull}, {17, 0xa0b764e7cdf4207aull}, {18, 0x231e19c798921f10ull},
    {20, 0x895ae6f1363b4dcaull}, {21, 0x538001f3041fdaecull}, {22, 0x11360cfdb34e562dull},
    {23, 0x4bec53f30da52c94ull}, {24, 0x4f623c35050ccfdeull}, {26, 0x9a5eb3cdb962e018ull},
    {27, 0x1e0e8d6b77e1d0deull},
};

// Runs one catalogue entry over the sample with its own usual answers and no selection of days.
// keepDrawing has to be set, as the tests use the outcome's drawing as well as its picture.
ChartOutcome usualChart(const IndicatorEntry& e) {
  ChartAnswers a;
  a.indicator = e.number;
  a.answers = splitAnswers(e.usualAnswers);
  a.keepDrawing = true;
  return runChart(readBytes(kSample), {}, a);
}

// The kept drawing said again to a graphics screen of its own, its save
// line (row 25 from column 60) blanked as the chart command's picture has it.
ScreenImage redrawn(const CanvasDrawing& drawing) {
  // A console and screen made for this call alone, so nothing drawn for one indicator can show in
  // the next. Graphics mode is entered before the canvas draws.
  test::Harness h;
  h.console.enterGraphicsMode();
  ScreenCanvas canvas(h.console);
  drawing.drawOn(canvas);
  // A copy, so the blanking below changes only what is returned and not the harness's screen.
  ScreenImage image = h.screen.image();
  // Cells are 8 pixels square: row 25 starts at y = 8 * 24 = 192 and ends at 199, and column 60
  // starts at x = 8 * 59 = 472. Without this blanking the bytes could not equal those of the
  // command's picture, whose save line is blank.
  for (int y = 192; y < 200; ++y)
    for (int column = 60; column <= 80; ++column) image.setRun(8 * (column - 1), y, 0);
  return image;
}

// Two separate promises for each indicator: the picture still has its pinned hash, and the kept
// drawing, played again on a fresh screen, gives that same picture byte for byte. The second holds
// the drawing to the picture, so the forms made from the drawing start from the same chart.
TEST(ChartForms, EveryIndicatorsPictureIsTodaysAndItsKeptDrawingRedrawsIt) {
  size_t checked = 0;
  for (const IndicatorEntry& e : indicatorCatalogue()) {
    const ChartOutcome c = usualChart(e);
    // Stays null when no row has this number. The check below must be an ASSERT, since the pointer
    // is followed right after it; the other checks are EXPECTs, so one run reports every indicator
    // that differs.
    const Picture* expected = nullptr;
    for (const Picture& p : kTodaysPictures)
      if (p.indicator == e.number) expected = &p;
    ASSERT_NE(expected, nullptr) << "indicator " << e.number << " has no picture of today";
    EXPECT_EQ(fnv1a(c.picture), expected->hash) << "indicator " << e.number;
    EXPECT_TRUE(redrawn(c.drawing).bytes() == c.picture.bytes()) << "indicator " << e.number;
    ++checked;
  }
  // The loop finds indicators without a row; this count finds the opposite, a row whose indicator
  // is no longer in the catalogue.
  EXPECT_EQ(checked, std::size(kTodaysPictures));
}

// Turns grey levels into a mask of 0 and 1, pixel for pixel in the same order. The comparison is
// strict: with a threshold of 127, a level of 127 is dark and 128 is lit.
Bitmap litGrey(const GreyImage& g, int threshold) {
  Bitmap b(g.width, g.height);
  for (size_t i = 0; i < g.pixels.size(); ++i) b.pixels[i] = g.pixels[i] > threshold ? 1 : 0;
  return b;
}

// Rendered at 640 x 200 (the SVG by librsvg, the fine raster drawn at
// 1920 x 600 and reduced by 3), the picture's lit pixels are nearly all
// matched within a pixel, and the other way round but for the text's shapes.
TEST(ChartForms, SvgAndFineRasterLightThePicturesPixels) {
  // The skip leaves the whole test, so without these commands the fine raster is not compared here
  // either.
  if (!test::haveCommand("rsvg-convert") || !test::haveCommand("pngtopnm"))
    GTEST_SKIP() << "rsvg-convert (librsvg2-bin) or pngtopnm (netpbm) is missing";
  TempDir dir;
  // Opened once and owned here for the whole loop; drawingRaster is only lent the plain pointer.
  const std::unique_ptr<CellFont> font = CellFont::open();
  VectorStyle fine;
  fine.width = 1920;
  fine.height = 600;
  for (const IndicatorEntry& e : indicatorCatalogue()) {
    const ChartOutcome c = usualChart(e);
    const Bitmap picture = test::litPicture(c.picture);

    writeBytes(dir.file("chart.svg"), drawingSvg(c.drawing, VectorStyle{}));
    int status = 0;
    // The default SVG is 640 x 400, so asking for 640 x 200 halves its height and brings it onto
    // the pixel grid of the screen's picture.
    test::runCommand("rsvg-convert -w 640 -h 200 -o '" + dir.file("svg.png") + "' '" + dir.file("chart.svg") + "'",
                     status);
    ASSERT_EQ(status, 0) << "indicator " << e.number;
    Bitmap svg;
    // The threshold is 64 here and not 127 because halving the height can leave a thin horizontal
    // line at about half its brightness, and it must still count as lit.
    ASSERT_TRUE(test::litPng(dir.file("svg.png"), svg, 64));
    ASSERT_EQ(svg.width, 640);
    ASSERT_EQ(svg.height, 200);
    // Both directions are needed. The first finds parts of the picture missing from the SVG, but
    // an image lit all over would pass it; the second finds what the SVG lights beyond the
    // picture.
    EXPECT_GE(test::nearShare(picture, svg), 0.95) << "indicator " << e.number << ": the picture's pixels in the SVG";
    EXPECT_GE(test::nearShare(svg, picture), 0.85) << "indicator " << e.number << ": the SVG's pixels in the picture";

    // Three pixels each way become one: 1920 x 600 reduces to 640 x 200, the picture's own size.
    const Bitmap reduced = test::reduced(litGrey(drawingRaster(c.drawing, fine, font.get()), 127), 3);
    EXPECT_GE(test::nearShare(picture, reduced), 0.95) << "indicator " << e.number << ": the picture's in the fine raster";
    EXPECT_GE(test::nearShare(reduced, picture), 0.85) << "indicator " << e.number << ": the fine raster's in the picture";
  }
}

// Runs the command for indicator 4 with the answer 10, the extra options placed last. The tests
// compare its images with those drawn from chartOfFour, so the two must keep the same file and
// answers.
ToolRun chartTool(std::vector<std::string> extra) {
  std::vector<std::string> args{"chart", "4", kSample, "--answers", "10"};
  args.insert(args.end(), extra.begin(), extra.end());
  return test::tool(args);
}

// The same chart made through the engine, without the command line. No indicator is set, so it
// relies on ChartAnswers starting at the one that `chart 4` draws; a different default would break
// the comparisons with the tool's images.
ChartOutcome chartOfFour() {
  ChartAnswers a;
  a.answers = {"10"};
  a.keepDrawing = true;
  return runChart(readBytes(kSample), {}, a);
}

TEST(ChartForms, SvgIsTheDrawingAsWellFormedTextAndLines) {
  const ToolRun r = chartTool({"--svg", "-o", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  // With `-o -` the image goes to standard output and the message to standard error, so the output
  // can be compared whole with the SVG made directly from the drawing.
  EXPECT_EQ(r.out, drawingSvg(chartOfFour().drawing, VectorStyle{}));
  EXPECT_NE(r.err.find("standard output: wrote the chart of indicator 4 (A/D OSC.) as an SVG image of 640 x 400, 500 days"),
            std::string::npos)
      << r.err;
  // The frame and the indicator are polylines, the bars lines, the dots
  // circles, the labels and information lines text.
  for (const char* piece : {"<g class=\"frame\"", "<polyline points=\"0.5,1.5 639.5,1.5 639.5,399.5 0.5,399.5 0.5,1.5\"/>",
                            "<g class=\"indicator\"", "<g class=\"bars\"", "<line ", "<circle ",
                            "font-family=\"DejaVu Sans Mono"})
    EXPECT_NE(r.out.find(piece), std::string::npos) << piece;
  // Each text's letters (without the blanks), one letter a cell wide apart.
  std::vector<std::string> texts;
  // The scan starts after the `>` that closes the opening tag and drops whatever stands between
  // `<` and `>`. So `<tspan x="156">D</tspan><tspan x="164">J</tspan>` adds just "DJ".
  for (size_t at = r.out.find("<text"); at != std::string::npos; at = r.out.find("<text", at + 1)) {
    const size_t end = r.out.find("</text>", at);
    std::string letters;
    bool inTag = false;
    for (size_t i = r.out.find('>', at) + 1; i < end; ++i) {
      if (r.out[i] == '<' || r.out[i] == '>') inTag = r.out[i] == '<';
      else if (!inTag) letters += r.out[i];
    }
    texts.push_back(letters);
  }
  ASSERT_EQ(texts.size(), 16u) << "seven labels for each scale and two information lines";
  EXPECT_EQ(texts[0], "1417.15");
  EXPECT_EQ(texts[12], "2883.98");
  EXPECT_EQ(texts[14], "DJI:860110-871231");
  EXPECT_EQ(texts[15], "#4=27.8DJ=1938.83");
  // Column 20 covers x from 8 * 19 = 152 to 159, so its middle is 156; column 21 is one cell of 8
  // further, at 164.
  EXPECT_NE(r.out.find("<tspan x=\"156\">D</tspan><tspan x=\"164\">J</tspan>"), std::string::npos)
      << "row 24, column 20 and 21: the middles of their cells";
  EXPECT_EQ(r.out.find("SAVE?"), std::string::npos) << "row 25 as the saved picture holds it";

  // Placed after the checks that need no outside command, so those are made even where xmllint is
  // missing. The checks of the light style further down are skipped with it.
  if (!test::haveCommand("xmllint")) GTEST_SKIP() << "xmllint (libxml2-utils) is missing";
  TempDir dir;
  // Both styles write the same file, which is why --force is given. The light one must stay last:
  // the checks after the loop read what it left there.
  for (const std::vector<std::string>& style :
       {std::vector<std::string>{}, {"--light", "--size", "1920x600", "--line-width", "2.5"}}) {
    std::vector<std::string> args{"--svg", "-o", dir.file("ad.svg"), "--force"};
    args.insert(args.end(), style.begin(), style.end());
    ASSERT_EQ(chartTool(args).status, 0);
    int status = 0;
    // Standard error is joined to the output so that xmllint's complaint is shown when the check
    // fails.
    const std::string said = test::runCommand("xmllint --noout '" + dir.file("ad.svg") + "' 2>&1", status);
    EXPECT_EQ(status, 0) << said;
  }
  const std::string light = readBytes(dir.file("ad.svg"));
  EXPECT_NE(light.find("width=\"1920\" height=\"600\" viewBox=\"0 0 1920 600\""), std::string::npos);
  EXPECT_NE(light.find("<rect class=\"background\" width=\"1920\" height=\"600\" fill=\"#fff\"/>"), std::string::npos);
  EXPECT_NE(light.find("stroke=\"#000\" stroke-width=\"2.5\""), std::string::npos);
  // No white stroke may be left on the white ground. The background's own white fill does not
  // match, as it is followed by `/>` and not by another attribute.
  EXPECT_EQ(light.find("#fff\" stroke"), std::string::npos);
}

// A browser draws the SVG as librsvg does: Debian's chromium, headless,
// against rsvg-convert, by the place of their lit pixels.
TEST(ChartForms, ABrowserDrawsTheSvgAsLibrsvgDoes) {
  // The first of the two names that is found is used.
  std::string browser;
  for (const char* name : {"chromium", "chromium-browser"})
    if (browser.empty() && test::haveCommand(name)) browser = name;
  if (browser.empty() || !test::haveCommand("rsvg-convert") || !test::haveCommand("pngtopnm"))
    GTEST_SKIP() << "chromium, rsvg-convert (librsvg2-bin) or pngtopnm (netpbm) is missing";
  TempDir dir;
  const ToolRun r = chartTool({"--svg", "--light", "-o", dir.file("ad.svg")});
  ASSERT_EQ(r.status, 0) << r.err;
  // A new profile, nothing fetched; the sandbox cannot start as root.
  const std::string flags = std::string(" --headless --disable-gpu --disable-quic --no-first-run") +
                            " --disable-background-networking --disable-component-update --disable-sync" +
                            " --hide-scrollbars --window-size=640,400 --user-data-dir='" + dir.file("profile") + "'" +
                            (::geteuid() == 0 ? " --no-sandbox" : "");
  int status = 0;
  // A browser that hangs is ended after 120 seconds, and timeout's non-zero status then fails the
  // ASSERT below. The window is 640 x 400, the SVG's default size, so the screenshot can be
  // compared without scaling.
  test::runCommand("timeout 120 " + browser + flags + " --screenshot='" + dir.file("browser.png") + "' 'file://" +
                       dir.file("ad.svg") + "' >/dev/null 2>&1",
                   status);
  ASSERT_EQ(status, 0) << "the browser's screenshot";
  test::runCommand("rsvg-convert -o '" + dir.file("rsvg.png") + "' '" + dir.file("ad.svg") + "'", status);
  ASSERT_EQ(status, 0);
  Bitmap browserLit, rsvgLit;
  // The last argument makes dark pixels count as lit, as a light image needs: its lines are black
  // on white.
  ASSERT_TRUE(test::litPng(dir.file("browser.png"), browserLit, 96, true));
  ASSERT_TRUE(test::litPng(dir.file("rsvg.png"), rsvgLit, 96, true));
  ASSERT_EQ(browserLit.width, 640);
  ASSERT_EQ(browserLit.height, 400);
  // The bound is 0.97 both ways, tighter than against the screen's picture, because both images
  // here come from one SVG and no screen lettering is set against a font's.
  EXPECT_GE(test::nearShare(browserLit, rsvgLit), 0.97);
  EXPECT_GE(test::nearShare(rsvgLit, browserLit), 0.97);
}

// The README's example is what its command line makes today.
TEST(ChartForms, TheReadmesExampleIsTheCommandsOwnImage) {
  const ToolRun r = chartTool({"--svg", "--light", "--size", "960x600", "-o", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Compared byte for byte, so any change to the SVG's text, even one that looks the same when
  // drawn, means making the example again.
  EXPECT_TRUE(r.out == readBytes(std::string(QV_SOURCE_DIR) + "/docs/chart-example.svg"))
      << "make it again: quorvante-tool chart 4 data/DJ.PRN --answers 10 --svg --light --size 960x600 -o "
         "docs/chart-example.svg --force";
  // The README must quote the same options. Changing them means changing the call above, the
  // message and the README together.
  EXPECT_NE(readBytes(std::string(QV_SOURCE_DIR) + "/README.md")
                .find("chart 4 data/DJ.PRN --answers 10 --svg --light --size 960x600 -o docs/chart-example.svg"),
            std::string::npos);
}

TEST(ChartForms, SizedPngIsTheFineRasterAndLightIsItsNegative) {
  if (!test::haveCommand("pngtopnm")) GTEST_SKIP() << "pngtopnm (netpbm) is missing";
  TempDir dir;
  const ToolRun dark = chartTool({"--png", "--size", "1920x600", "-o", dir.file("AD")});
  ASSERT_EQ(dark.status, 0) << dark.err;
  EXPECT_NE(dark.err.find("AD: wrote the chart of indicator 4 (A/D OSC.) as a 1920 x 600 image"), std::string::npos)
      << "no extension is added to an image's name: " << dark.err;
  ASSERT_EQ(chartTool({"--png", "--size", "1920x600", "--light", "-o", dir.file("light.png")}).status, 0);

  VectorStyle fine;
  fine.width = 1920;
  fine.height = 600;
  const std::unique_ptr<CellFont> font = CellFont::open();
  const Bitmap drawn = litGrey(drawingRaster(chartOfFour().drawing, fine, font.get()), 127);
  Bitmap png, negative;
  ASSERT_TRUE(test::litPng(dir.file("AD"), png, 127));
  ASSERT_TRUE(test::litPng(dir.file("light.png"), negative, 127, true));
  // The size is checked as well as the pixels, since two images of different shapes can hold
  // equally long rows of values.
  EXPECT_TRUE(png.width == 1920 && png.height == 600 && png.pixels == drawn.pixels);
  // This compares the masks left after the threshold, not the grey levels themselves.
  EXPECT_TRUE(negative.pixels == png.pixels);

  // --scale keeps the screen's pixels multiplied; --light turns them over.
  ASSERT_EQ(chartTool({"--png", "--scale", "2", "-o", dir.file("two.png")}).status, 0);
  ASSERT_EQ(chartTool({"--png", "--scale", "2", "--light", "-o", dir.file("two-light.png")}).status, 0);
  Bitmap two, twoLight;
  ASSERT_TRUE(test::litPng(dir.file("two.png"), two, 127));
  ASSERT_TRUE(test::litPng(dir.file("two-light.png"), twoLight, 127, true));
  EXPECT_EQ(two.width, 1280);
  // At scale 2 a screen pixel becomes 2 wide and 4 high, so 640 x 200 gives 1280 x 800: the
  // screen's rows are doubled even before the scale applies.
  EXPECT_TRUE(two.pixels == scaleRaster(chartOfFour().picture, 1280, 800).pixels);
  EXPECT_TRUE(twoLight.pixels == two.pixels);
}

// Each wrong use must end with status 2, say what is wrong and write no image.
TEST(ChartForms, OptionsForAnImageNeedTheirForm) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Some cases sit just past a limit. 15x600 is one below the least side of 16. 8000x8000 keeps
  // each side under 8192 but makes 64 million pixels, so the total needs its own check. "nan"
  // reads as a number yet compares false with both bounds, so a test for too small or too large
  // alone would let it through.
  const Case cases[] = {
      {{"--svg", "--png"}, "--svg and --png are two forms of the chart: give one"},
      {{"--svg", "--scale", "2"}, "an SVG takes --size"},
      {{"--size", "640x400"}, "--size is for an image: give --png or --svg too"},
      {{"--light"}, "--light is for an image: give --png or --svg too"},
      {{"--png", "--line-width", "2"}, "--line-width is for an image drawn at its own size"},
      {{"--png", "--scale", "2", "--size", "1920x600"}, "--scale and --size both set the image's size"},
      {{"--png", "--size", "1920"}, "--size takes WIDTHxHEIGHT in pixels, each from 16 to 8192"},
      {{"--png", "--size", "15x600"}, "--size takes WIDTHxHEIGHT"},
      {{"--png", "--size", "1920x600x2"}, "--size takes WIDTHxHEIGHT"},
      {{"--png", "--size", "8000x8000"}, "is more than 40 million pixels"},
      {{"--svg", "--line-width", "0"}, "--line-width takes a width in pixels from 0.1 to 20"},
      {{"--svg", "--line-width", "nan"}, "--line-width takes a width"},
      {{"--png", "--scale", "9"}, "--scale takes a whole number from 1 to 8, not '9'"},
      {{"--svg", "--light=yes"}, "option '--light' takes no value"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // Sent to standard output, an image made by mistake would show in r.out, which is what gives
    // the check for empty output its force.
    args.insert(args.end(), {"-o", "-"});
    const ToolRun r = chartTool(args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  std::ostringstream out, err;
  // Called through runTool because chartTool can only run `chart`. Another command must refuse the
  // option and name the one it belongs to.
  EXPECT_EQ(runTool({"series", "4", kSample, "--answers", "10", "--svg"}, out, err), 2);
  EXPECT_NE(err.str().find("unknown option '--svg' (it is for chart)"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace qv
