// Chart rendering: a whole small chart pixel for pixel, the places where the
// scales or the values leave the screen, and the save dialogue.
#include "chart/draw_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chart/picture_file.h"
#include "chart_picture.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::ChartSession;
using test::ExpectedImage;
using test::sameImage;

struct Day {
  float date, high, low, close, average, indicator;
};

// Three days whose prices give PriceBottom 95 and PriceSpan 199, so a price
// v sits at row 294 - v; the indicator runs 0..8, so v sits at 199 - 24.875 v.
const Day kThreeDays[] = {
    {860105, 200, 100, 150, 0, 4},
    {860106, 280, 150, 250, 130, 8},
    {860107, 260, 200, 210, 180, 0},
};

void load(Session& s, std::span<const Day> days, float envelopeFraction = 0.1f, float indicatorNumber = 4.0f) {
  s.days.dayCount = static_cast<int>(days.size());
  for (size_t i = 0; i < days.size(); ++i) {
    DayRow& r = s.days[static_cast<int>(i + 1)];
    r.date = days[i].date;
    r.high = days[i].high;
    r.low = days[i].low;
    r.close = days[i].close;
    s.movingAverage[i + 1] = days[i].average;
    s.indicatorSeries[i + 1] = days[i].indicator;
  }
  s.chart.envelopeFraction = envelopeFraction;
  s.chart.indicatorNumber = indicatorNumber;
}

// The screen at the save question, drawn by hand.
ExpectedImage threeDayChart() {
  ExpectedImage e;
  e.frame();
  // Day 1 at column 210: bar 200..100, tick at 150; its average is 0, below the chart.
  e.column(210, 94, 194);
  e.row(144, 210, 212);
  // Day 2 at column 420: bar 280..150, tick 250, dots 130 x 1.1, 130 x 0.9, 130.
  e.column(420, 14, 144);
  e.row(44, 420, 422);
  e.pixel(420, 151);
  e.pixel(420, 177);
  e.pixel(420, 164);
  // Day 3 at column 630: bar 260..200, tick 210 to column 632, dots 198, 162, 180.
  e.column(630, 34, 94);
  e.row(84, 630, 632);
  e.pixel(630, 96);
  e.pixel(630, 132);
  e.pixel(630, 114);
  // Indicator: from column 1 at day 2's height (8 -> row 0) to 4 (row 99.5 -> 100), 8, 0.
  e.shallowLine(1, 0, 210, 100);
  e.shallowLine(210, 100, 420, 0);
  e.shallowLine(420, 0, 630, 199);
  // Labels: price bottom + 199k/6, indicator 8k/6.
  const char* price[] = {"   95.00", "  128.17", "  161.33", "  194.50", "  227.67", "  260.83", "  294.00"};
  const char* indicator[] = {"    0.00", "    1.33", "    2.67", "    4.00", "    5.33", "    6.67", "    8.00"};
  for (int k = 0; k <= 6; ++k) {
    e.text(25 - 4 * k, 1, price[k]);
    e.text(25 - 4 * k, 12, indicator[k]);
  }
  e.text(24, 20, "DJI: 860105 - 860107 ");
  e.text(25, 20, " # 4 = 0 DJ= 210 ");
  e.text(25, 60, "SAVE?(Y/N)? ");
  return e;
}

TEST(ExpectedImageBuilder, ShallowLineMatchesTheWorkedExample) {
  ExpectedImage e;
  e.shallowLine(0, 0, 5, 2);
  ExpectedImage byHand;
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}) byHand.pixel(x, y);
  EXPECT_TRUE(sameImage(e.image, byHand.image));
}

TEST(DrawChart, ThreeDayChartPixelForPixel) {
  ChartSession c({"N"});
  load(c.session, kThreeDays);
  drawChart(c.session);

  ASSERT_EQ(c.presenter.images.size(), 1u);
  EXPECT_TRUE(sameImage(c.presenter.images[0], threeDayChart().image));
  EXPECT_EQ(c.presenter.cursors[0], std::make_pair(25, 72));
  // The envelopes are this chart's, whatever the indicator left in them.
  EXPECT_EQ(c.session.upperEnvelope[2], 130.0f * 1.1f);
  EXPECT_EQ(c.session.lowerEnvelope[3], 180.0f * (1.0f - 0.1f));
  // Back on the cleared text screen.
  EXPECT_FALSE(c.screen.graphicsShown());
  EXPECT_EQ(c.screen.model().text[0][0], ' ');
  EXPECT_EQ(c.keys.pending(), 0u);
}

// A line the companion command names stands on the bottom line in place of
// " #" and the number; the rest of the chart is the same.
TEST(DrawChart, ANamedLineIsNamedOnTheBottomLine) {
  ChartSession c({"N"});
  load(c.session, kThreeDays);
  c.session.chart.lineName = "AD LINE";
  drawChart(c.session);

  ExpectedImage e = threeDayChart();
  e.text(25, 20, " AD LINE= 0 DJ= 210 ");
  ASSERT_EQ(c.presenter.images.size(), 1u);
  EXPECT_TRUE(sameImage(c.presenter.images[0], e.image));
}

TEST(DrawChart, SavedPictureHoldsTheChartAndTheTypedAnswers) {
  test::TempDir dir(true);
  ChartSession c({"y", "CHART1"});
  load(c.session, kThreeDays);
  drawChart(c.session);

  const std::string file = test::readBytes(dir.file("CHART1.BAS"));
  ASSERT_EQ(file.size(), kPictureFileBytes);
  ScreenImage saved;
  decodePicture(file, saved);
  ExpectedImage e = threeDayChart();
  e.text(25, 60, "PIC. NAME:? CHART1");
  EXPECT_TRUE(sameImage(saved, e.image));
  EXPECT_EQ(c.presenter.cursors.at(1), std::make_pair(25, 72));
}

TEST(DrawChart, OnlyYOrLowerYAsksForAName) {
  for (const char* answer : {"N", "n", "", "YES", "yes"}) {
    test::TempDir dir(true);
    ChartSession c({answer});
    load(c.session, kThreeDays);
    drawChart(c.session);
    EXPECT_EQ(c.presenter.images.size(), 1u) << answer;
    EXPECT_EQ(dir.entryCount(), 0u) << answer;
  }
}

// A day whose average is 0, negative or beyond any 16-bit coordinate (or not
// a number) draws no dots, and the rest of the chart is the same.
TEST(DrawChart, AveragesFarOffTheScreenDrawNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float average : {-130.0f, 1e6f, 1e30f, -1e30f, inf, -inf, std::nanf("")}) {
    Day days[3] = {kThreeDays[0], kThreeDays[1], kThreeDays[2]};
    days[1].average = average;
    ChartSession c({""});
    load(c.session, days);
    drawChart(c.session);

    ExpectedImage e = threeDayChart();
    for (int y : {151, 177, 164}) e.image.setPixel(420, y, false);
    EXPECT_TRUE(sameImage(c.presenter.images.at(0), e.image)) << average;
  }
}

TEST(DrawChart, IndicatorValueWithoutANumberLeavesItsSegmentsOut) {
  Day days[3] = {kThreeDays[0], kThreeDays[1], kThreeDays[2]};
  days[0].indicator = std::nanf("");
  ChartSession c({""});
  load(c.session, days);
  drawChart(c.session);
  const ScreenImage& image = c.presenter.images.at(0);
  // The scale comes from the other days (8 on row 0, 0 on row 199): the last segment is as before.
  ExpectedImage last;
  last.shallowLine(420, 0, 630, 199);
  for (int x = 421; x < 630; ++x)
    for (int y = 1; y < 184; ++y) ASSERT_EQ(image.pixel(x, y), last.image.pixel(x, y) || (x <= 422 && y == 44)) << x << "," << y;
  // The two segments into and out of day 1 are left out: nothing between the bars.
  for (int x = 213; x < 420; ++x)
    for (int y = 1; y < 184; ++y) ASSERT_FALSE(image.pixel(x, y)) << x << "," << y;
}

TEST(DrawChart, FlatIndicatorRunsAcrossTheMiddleRow) {
  Day days[3] = {kThreeDays[0], kThreeDays[1], kThreeDays[2]};
  for (Day& d : days) d.indicator = 0.0f;  // as after answering 19 as the first chart
  ChartSession c({""});
  load(c.session, days, 0.1f, 19.0f);
  drawChart(c.session);
  const ScreenImage& image = c.presenter.images.at(0);
  for (int x = 160; x <= 630; ++x) EXPECT_TRUE(image.pixel(x, 100)) << x;
  EXPECT_FALSE(image.pixel(300, 99));
  EXPECT_FALSE(image.pixel(300, 101));
}

TEST(DrawChart, ZeroPricesDrawOnTheMiddleRow) {
  const Day zeros[] = {{1, 0, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 2}};
  ChartSession c({""});
  load(c.session, zeros);
  drawChart(c.session);
  const ScreenImage& image = c.presenter.images.at(0);
  // Bars, ticks and dots of both days meet on row 100; nothing else in their columns.
  for (int x : {315, 316, 317, 630, 631, 632}) EXPECT_TRUE(image.pixel(x, 100)) << x;
  for (int y = 1; y < 184; ++y) {
    EXPECT_EQ(image.pixel(315, y), y == 100) << y;
  }
}

TEST(DrawChart, OneDayStandsAtColumn630AndTheLineStartsAtDayTwo) {
  const Day one[] = {{860105, 200, 100, 150, 0, -3}};
  ChartSession c({""});
  load(c.session, one);
  c.session.indicatorSeries[2] = 0.0f;  // the top of a scale from -3 up to 0
  drawChart(c.session);
  const ScreenImage& image = c.presenter.images.at(0);
  ExpectedImage line;
  line.shallowLine(1, 0, 630, 199);
  for (int x = 1; x <= 630; x += 7) {
    for (int y = 1; y < 184; ++y) {
      const bool labelRow = y / 8 % 4 == 0;
      EXPECT_TRUE(labelRow || !line.image.pixel(x, y) || image.pixel(x, y)) << x << "," << y;
    }
  }
  // Bar from row 17.3 to 190.35 (highs 200 / lows 100) and the close tick at 630..632.
  EXPECT_TRUE(image.pixel(630, 17));
  EXPECT_FALSE(image.pixel(630, 16));
  EXPECT_TRUE(image.pixel(632, 104));
  EXPECT_FALSE(image.pixel(629, 104));
}

TEST(DrawChart, NoDaysDrawsTheFrameAndAsks) {
  ChartSession c({""});
  c.session.days.dayCount = 0;
  drawChart(c.session);
  ExpectedImage e;
  e.frame();
  e.text(25, 60, "SAVE?(Y/N)? ");
  ASSERT_EQ(c.presenter.images.size(), 1u);
  EXPECT_TRUE(sameImage(c.presenter.images[0], e.image));
}

}  // namespace
}  // namespace qv
