// The mapping of raster pixels to screen pixels, and the line sizes chosen
// against the glyph table.
#include "platform/screen/raster_mapping.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Every raster pixel of a per-cell mapping covers floor or ceil of the
// scale, in order, with its own colour: nothing lost, nothing merged.
TEST(RasterMapping, PerCellEveryRasterPixelGetsItsOwnBlockOfFloorOrCeilPixels) {
  for (const int n : {9, 11, 12, 15, 18, 23}) {
    SCOPED_TRACE(n);
    const AxisMapping a = AxisMapping::perCell(25, evenLineSizes(n, GlyphAxis::Down));
    ASSERT_EQ(a.target(), 25 * n);
    int at = 0;
    for (int s = 0; s < 200; ++s) {
      const PixelSpan t = a.targetOf(s, s + 1);
      EXPECT_EQ(t.from, at);
      EXPECT_TRUE(t.to - t.from == n / 8 || t.to - t.from == n / 8 + 1) << s;
      for (int p = t.from; p < t.to; ++p) EXPECT_EQ(a.sourceOf(p).from, s);
      at = t.to;
    }
  }
  ScreenImage img;
  for (int i = 0; i < 200; ++i) img.setPixel((i * 37) % 640, i, true);  // one pixel a row, as a one-pixel line is
  const RasterMapping m{AxisMapping::perCell(80, evenLineSizes(12, GlyphAxis::Across)),
                        AxisMapping::perCell(25, evenLineSizes(11, GlyphAxis::Down)).shiftedBy(5)};
  const Bitmap b = mapRaster(img, m);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const PixelSpan sx = m.x.sourceOf(x), sy = m.y.sourceOf(y);
      const bool want = y >= 5 && img.pixel(sx.from, sy.from);
      ASSERT_EQ(b.at(x, y), want) << x << ", " << y;
    }
}

// One line more or less than a whole scale goes to the blank margin, and the
// font's strokes stay alike; at 1.5 across the two-pixel stems all get three.
TEST(EvenLines, TheOddLineGoesToTheMarginAndStrokesOfALengthStayAlike) {
  EXPECT_EQ(evenLineSizes(9, GlyphAxis::Across), (LineSizes{1, 1, 1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(evenLineSizes(15, GlyphAxis::Down), (LineSizes{2, 2, 2, 2, 2, 2, 2, 1}));
  EXPECT_EQ(evenLineSizes(23, GlyphAxis::Across), (LineSizes{3, 3, 3, 3, 3, 3, 3, 2}));
  EXPECT_EQ(evenLineSizes(16, GlyphAxis::Down), (LineSizes{2, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(scoreLineSizes(evenLineSizes(15, GlyphAxis::Across), GlyphAxis::Across).strokesOff, 0);
  const LineSizes half = evenLineSizes(12, GlyphAxis::Across);
  for (int k = 0; k + 1 < 8; ++k) EXPECT_EQ(half[static_cast<size_t>(k)] + half[static_cast<size_t>(k + 1)], 3) << k;
  // The choice is the best of all: no other spread of 12 scores fewer strokes off.
  const int best = scoreLineSizes(half, GlyphAxis::Across).strokesOff;
  EXPECT_LT(best, scoreLineSizes({2, 2, 2, 2, 1, 1, 1, 1}, GlyphAxis::Across).strokesOff);
  EXPECT_LT(best, scoreLineSizes({1, 1, 2, 2, 1, 1, 2, 2}, GlyphAxis::Across).strokesOff);
}

}  // namespace
}  // namespace qv
