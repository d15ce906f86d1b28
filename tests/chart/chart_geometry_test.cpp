// The chart's columns, rows and scales, at the values the plotted pixels
// depend on.
#include "chart/chart_geometry.h"

#include <gtest/gtest.h>

#include "core/number_format.h"

namespace qv {
namespace {

// Pins down how day numbers and values become pixel coordinates. Days spread over 630 columns,
// while findScales takes a top, bottom and span from the loaded days and rowOf uses them to place
// a value. Both positions are fractional, so the tests round them before comparing pixels: day 2
// of 500 lies at 2.52, column 3.
int column(int day, int dayCount) { return roundHalfAway(dayColumn(day, dayCount)); }

TEST(ChartGeometry, DayColumns) {
  struct Case {
    int day, dayCount, column;
  };
  const Case cases[] = {{1, 500, 1},   {2, 500, 3},   {3, 500, 4},  {499, 500, 629}, {500, 500, 630},
                        {1, 21, 30},   {2, 21, 60},   {20, 21, 600}, {21, 21, 630},  {1, 1, 630},
                        {1, 3, 210},   {2, 3, 420}};
  for (const Case& c : cases) EXPECT_EQ(column(c.day, c.dayCount), c.column) << c.day << "/" << c.dayCount;
}

DayTable pricesFrom(const std::vector<std::pair<float, float>>& highLow) {
  DayTable t;
  t.dayCount = static_cast<int>(highLow.size());
  for (size_t i = 0; i < highLow.size(); ++i) {
    t[static_cast<int>(i + 1)].high = highLow[i].first;
    t[static_cast<int>(i + 1)].low = highLow[i].second;
    t[static_cast<int>(i + 1)].close = 5000.0f;  // closes never widen the scale
  }
  return t;
}

TEST(ChartGeometry, PriceScaleHasFivePercentMarginsAndSparesTheFrame) {
  const DayTable t = pricesFrom({{150, 120}, {200, 140}, {180, 100}});
  const ChartScales s = findScales(t, Series{}, 3);
  EXPECT_EQ(s.price.top, 1.05f * 200.0f);
  // As a float, 1.05f is slightly under 1.05, so the top falls just short of 210.
  EXPECT_LT(s.price.top, 210.0f);
  EXPECT_EQ(s.price.bottom, 95.0f);
  // The span is about 210 - 95 = 115, so 200 lies at 199 - 105 * 199 / 115 = 17.3.
  EXPECT_EQ(roundHalfAway(rowOf(s.price, 200.0f)), 17);
  EXPECT_EQ(roundHalfAway(rowOf(s.price, 100.0f)), 190);
  EXPECT_NEAR(rowOf(s.price, 200.0f), 17.30f, 0.01f);
  EXPECT_NEAR(rowOf(s.price, 100.0f), 190.35f, 0.01f);
}

TEST(ChartGeometry, IndicatorExtremesLandOnTheFrameRows) {
  Series ind{};
  ind[1] = 3.0f;
  ind[2] = -2.0f;
  ind[3] = 7.5f;
  ind[4] = 99.0f;  // beyond DayCount: not part of the scale
  const ChartScales s = findScales(pricesFrom({{1, 1}, {1, 1}, {1, 1}}), ind, 3);
  EXPECT_EQ(s.indicator.top, 7.5f);
  EXPECT_EQ(s.indicator.bottom, -2.0f);
  EXPECT_EQ(roundHalfAway(rowOf(s.indicator, 7.5f)), 0);
  EXPECT_EQ(roundHalfAway(rowOf(s.indicator, -2.0f)), 199);
}

TEST(ChartGeometry, AllNegativeIndicatorIsScaledUpToZero) {
  Series ind{};
  ind[1] = -4.0f;
  ind[2] = -1.0f;
  const ChartScales s = findScales(pricesFrom({{1, 1}, {1, 1}}), ind, 2);
  // The top is 0 although the largest value is -1, so -1 lies at 199 - 149.25 = 49.75, clear of
  // the frame's top row.
  EXPECT_EQ(s.indicator.top, 0.0f);
  EXPECT_EQ(s.indicator.span, 4.0f);
  EXPECT_GT(roundHalfAway(rowOf(s.indicator, -1.0f)), 0);
  EXPECT_EQ(rowOf(s.indicator, -1.0f), 199.0f - (3.0f * 199.0f) / 4.0f);
  EXPECT_EQ(roundHalfAway(rowOf(s.indicator, -4.0f)), 199);
}

// Five percent of zero is zero, so zero prices leave no span to divide by; even -1e30 must still
// get row 100.
TEST(ChartGeometry, ScaleWithoutHeightPutsEveryValueOnTheMiddleRow) {
  const ChartScales flat = findScales(pricesFrom({{0, 0}, {0, 0}}), Series{}, 2);
  EXPECT_EQ(flat.indicator.span, 0.0f);
  EXPECT_EQ(flat.price.span, 0.0f);
  for (float v : {0.0f, 5.0f, -1e30f}) {
    EXPECT_EQ(roundHalfAway(rowOf(flat.indicator, v)), 100) << v;
    EXPECT_EQ(roundHalfAway(rowOf(flat.price, v)), 100) << v;
  }
}

}  // namespace
}  // namespace qv
