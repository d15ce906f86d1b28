// A kept drawing drawn again: what reaches the outputs (held to the screen
// as the raster holds it, text above what came before), lines joined into
// chains and snapped to whole pixels, the fine raster's crisp strokes and
// blanked cells, and the SVG's text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/vector/chart_svg.h"
#include "platform/vector/drawing_layers.h"
#include "platform/vector/fine_raster.h"
#include "support/pnm_tools.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

VectorStyle sized(int w, int h) {
  VectorStyle s;
  s.width = w;
  s.height = h;
  return s;
}

TEST(CanvasDrawing, SaysItsMarksAgainInOrderWithTheirParts) {
  CanvasDrawing d;
  d.part("bars");
  d.line(1.0f, 2.0f, 3.0f, 4.0f);
  d.part("labels");
  d.text(25, 1, "AB");
  d.part("bars");
  d.point(5.5f, 6.5f);
  CanvasDrawing again;
  d.drawOn(again);
  ASSERT_EQ(again.marks().size(), 3u);
  EXPECT_EQ(again.parts(), d.parts());
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(again.marks()[i].kind, d.marks()[i].kind);
    EXPECT_EQ(d.parts()[again.marks()[i].part], d.parts()[d.marks()[i].part]);
  }
  EXPECT_EQ(again.marks()[1].chars, "AB");
  EXPECT_EQ(again.marks()[2].x1, 5.5f);
}

TEST(DrawingLayers, HoldMarksToTheScreenAsTheRasterDoes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  CanvasDrawing d;
  d.point(639.4f, 199.4f);  // rounds onto the last pixel
  d.point(639.5f, 10.0f);   // rounds to 640: off
  d.point(-0.6f, 10.0f);
  d.point(nan, 10.0f);
  d.point(1e30f, 10.0f);
  d.line(100.0f, -50.0f, 700.0f, 50.0f);
  d.line(1.0f, nan, 2.0f, 2.0f);
  d.text(1, 1, "X");
  d.point(3.0f, 3.0f);
  const std::vector<DrawingLayer> layers = drawingLayers(d);
  ASSERT_EQ(layers.size(), 3u) << "marks, the text above them, marks above the text";
  ASSERT_EQ(layers[0].parts.size(), 1u);
  const PartMarks& first = layers[0].parts[0];
  ASSERT_EQ(first.points.size(), 1u);
  EXPECT_EQ(first.points[0], std::make_pair(639.4f, 199.4f));
  ASSERT_EQ(first.lines.size(), 1u);
  EXPECT_EQ(first.lines[0].y1, 0.0f);
  EXPECT_EQ(first.lines[0].x2, 639.0f);
  ASSERT_NE(layers[1].text, nullptr);
  EXPECT_EQ(layers[1].text->chars, "X");
  EXPECT_EQ(layers[2].parts[0].points.size(), 1u);
}

TEST(JoinedLines, LinesGoingOnBecomeOneChainSnappedAlongTheAxes) {
  const OutputPlace place(sized(640, 400));
  // A closed frame, a line going on from another's end, and one apart.
  const std::vector<CanvasLine> lines = {{0, 0, 639, 0},   {639, 0, 639, 199}, {639, 199, 0, 199}, {0, 199, 0, 0},
                                         {10, 50, 20, 60}, {20, 60, 30, 40},   {5, 5, 5, 9}};
  const auto chains = joinedLines(lines, place);
  ASSERT_EQ(chains.size(), 3u);
  ASSERT_EQ(chains[0].size(), 5u);
  // Row 0 maps to 1 (the middle of output rows 0 and 1) and is moved onto
  // the middle of row 1, so a one-pixel line covers one row, not two halves.
  for (const OutputPoint& p : chains[0]) {
    EXPECT_TRUE(p.x == 0.5f || p.x == 639.5f) << p.x;
    EXPECT_TRUE(p.y == 1.5f || p.y == 399.5f) << p.y;
  }
  ASSERT_EQ(chains[1].size(), 3u);
  EXPECT_FLOAT_EQ(chains[1][1].x, 20.5f);
  EXPECT_FLOAT_EQ(chains[1][1].y, 121.0f) << "a slanted line is not moved";
  EXPECT_EQ(chains[2].size(), 2u);
}

uint8_t at(const GreyImage& g, int x, int y) { return g.pixels[static_cast<size_t>(y * g.width + x)]; }

TEST(FineRaster, StrokesAreCrispAndTextBlanksItsCells) {
  CanvasDrawing d;
  d.line(0.0f, 10.0f, 639.0f, 10.0f);
  d.line(5.0f, 0.0f, 5.0f, 199.0f);
  d.point(100.0f, 100.0f);
  d.line(0.0f, 12.0f, 100.0f, 12.0f);  // under row 2's cells
  d.text(2, 1, "  ");
  const GreyImage g = drawingRaster(d, sized(1920, 600), nullptr);
  ASSERT_EQ(g.width, 1920);
  ASSERT_EQ(g.height, 600);
  // Screen row 10 is output rows 30..32; its line is the middle one, whole.
  for (int x = 50; x < 1900; x += 37) {
    EXPECT_EQ(at(g, x, 31), 255) << x;
    EXPECT_EQ(at(g, x, 30), 0) << x;
    EXPECT_EQ(at(g, x, 32), 0) << x;
  }
  EXPECT_EQ(at(g, 16, 300), 255);
  EXPECT_EQ(at(g, 15, 300), 0);
  EXPECT_EQ(at(g, 17, 300), 0);
  // A dot is a round one screen pixel across: output pixels 300..302 each
  // way, its corners smoothed.
  for (const auto& [dx, dy] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}) EXPECT_EQ(at(g, 301 + dx, 301 + dy), 255);
  EXPECT_GT(at(g, 300, 300), 0);
  EXPECT_LT(at(g, 300, 300), 255);
  EXPECT_EQ(at(g, 304, 301), 0);
  // Row 2, columns 1 and 2 cover output x 0..47, y 24..47: blank.
  EXPECT_EQ(at(g, 40, 37), 0);
  EXPECT_EQ(at(g, 60, 37), 255) << "beyond the text's cells the line stays";

  VectorStyle light = sized(1920, 600);
  light.light = true;
  const GreyImage l = drawingRaster(d, light, nullptr);
  for (size_t i = 0; i < g.pixels.size(); i += 101) EXPECT_EQ(l.pixels[i], 255 - g.pixels[i]);
}

TEST(FineRaster, WithoutAFontTextIsTheScreensGlyphsEnlarged) {
  CanvasDrawing d;
  d.text(1, 1, "\xDB");  // the full block: every pixel of the cell
  const GreyImage g = drawingRaster(d, sized(1280, 400), nullptr);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(at(g, x, y), 255) << x << "," << y;
  EXPECT_EQ(at(g, 16, 0), 0);
}

TEST(ChartSvg, TextIsEscapedAndTheDocumentWellFormed) {
  CanvasDrawing d;
  d.line(0.0f, 0.0f, 639.0f, 0.0f);
  d.text(3, 10, "A&B <C> \x01");
  const std::string svg = drawingSvg(d, VectorStyle{});
  EXPECT_NE(svg.find(">&amp;</tspan>"), std::string::npos);
  EXPECT_NE(svg.find(">&lt;</tspan>"), std::string::npos);
  EXPECT_NE(svg.find(">&gt;</tspan>"), std::string::npos);
  EXPECT_NE(svg.find(">\xE2\x98\xBA</tspan>"), std::string::npos) << "code page 437's 1 is a face, U+263A";
  // The text's cells are blanked first: row 3, columns 10..18 in 640 x 400.
  EXPECT_NE(svg.find("<rect x=\"72\" y=\"32\" width=\"72\" height=\"16\" fill=\"#000\"/>"), std::string::npos) << svg;
  if (!test::haveCommand("xmllint")) GTEST_SKIP() << "xmllint (libxml2-utils) is missing";
  test::TempDir dir;
  test::writeBytes(dir.file("t.svg"), svg);
  int status = 0;
  const std::string said = test::runCommand("xmllint --noout '" + dir.file("t.svg") + "' 2>&1", status);
  EXPECT_EQ(status, 0) << said;
}

}  // namespace
}  // namespace qv
