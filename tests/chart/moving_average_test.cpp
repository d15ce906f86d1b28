// The moving average: the running window sum, centring with its straight-line
// end, and periods the dialogue does not check.
#include "chart/moving_average.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace qv {
namespace {

DayTable closes(const std::vector<float>& values) {
  DayTable t;
  t.dayCount = static_cast<int>(values.size());
  for (size_t i = 0; i < values.size(); ++i) t[static_cast<int>(i + 1)].close = values[i];
  return t;
}

DayTable tenToHundred() { return closes({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}); }

std::vector<float> slots(const Series& s, int first, int last) {
  return std::vector<float>(s.begin() + first, s.begin() + last + 1);
}

TEST(MovingAverage, TrailingAverageIsWrittenFromDayNPlusOne) {
  Series avg{};
  avg[3] = 7.0f;  // left by an earlier chart
  computeMovingAverage(tenToHundred(), avg, 4.0f);
  EXPECT_EQ(slots(avg, 1, 10), (std::vector<float>{0, 0, 7, 0, 35, 45, 55, 65, 75, 85}));
  EXPECT_EQ(avg[11], 0.0f);
}

TEST(MovingAverage, CentringShiftsByHalfAWindowAndEndsInAStraightLine) {
  Series avg{};
  computeMovingAverage(tenToHundred(), avg, 4.0f);
  centreMovingAverage(10, avg, 4.0f);
  // h = 2, q = 1: slope (85 - 75) / 2 = 5 from position 7 on.
  EXPECT_EQ(slots(avg, 1, 10), (std::vector<float>{0, 0, 35, 45, 55, 65, 75, 80, 85, 90}));
}

TEST(MovingAverage, PeriodOneIsTheCloseFromDayTwo) {
  Series avg{};
  const DayTable t = closes({3.5f, 7.25f, 1.0f, 9.0f});
  computeMovingAverage(t, avg, 1.0f);
  EXPECT_EQ(avg[1], 0.0f);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(avg[static_cast<size_t>(i)], t[i].close) << i;
}

TEST(MovingAverage, PeriodsTwoAndThreeCentredRepeatTheValueBeforeTheEnd) {
  for (float period : {2.0f, 3.0f}) {
    Series avg{};
    computeMovingAverage(tenToHundred(), avg, period);
    const Series before = avg;
    centreMovingAverage(10, avg, period);
    // h = 1, q = 0: slope 0; positions 9 and 10 repeat position 8, which after the shift held day 9's average.
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(avg[static_cast<size_t>(i)], before[static_cast<size_t>(i + 1)]) << period << " " << i;
    EXPECT_EQ(avg[9], before[9]) << period;
    EXPECT_EQ(avg[10], before[9]) << period;
  }
}

TEST(MovingAverage, PeriodTwentyOneCentredEndsInElevenStraightPositions) {
  std::vector<float> values;
  for (int i = 1; i <= 60; ++i) values.push_back(static_cast<float>(i * i) * 0.25f);
  const DayTable t = closes(values);
  Series avg{};
  computeMovingAverage(t, avg, 21.0f);
  const Series plain = avg;
  centreMovingAverage(60, avg, 21.0f);
  // h = 10, q = 5: positions 1..49 hold the averages of days 11..59.
  for (int i = 1; i <= 49; ++i) EXPECT_EQ(avg[static_cast<size_t>(i)], plain[static_cast<size_t>(i + 10)]) << i;
  const float slope = (plain[60] - plain[55]) / 10.0f;
  float expected = avg[49];
  for (int i = 50; i <= 60; ++i) {
    expected = expected + slope;
    EXPECT_EQ(avg[static_cast<size_t>(i)], expected) << i;
  }
}

TEST(MovingAverage, SecondRunWithTheSameAnswersGivesTheSameAverage) {
  const DayTable t = closes({1.1f, 2.2f, 3.3f, 4.4f, 5.5f, 6.6f, 7.7f});
  Series first{};
  computeMovingAverage(t, first, 3.0f);
  Series second = first;
  computeMovingAverage(t, second, 3.0f);
  EXPECT_EQ(first, second);
}

TEST(MovingAverage, FractionalPeriodKeepsItsFractionInTheCounter) {
  Series avg{};
  computeMovingAverage(tenToHundred(), avg, 2.5f);
  // Sum of days 1, 2 = 30; counter 3.5, 4.5, ...: day round(i) enters, day round(i - 2.5) leaves.
  EXPECT_EQ(avg[3], 0.0f);
  EXPECT_EQ(avg[4], (30.0f - 10.0f + 40.0f) / 2.5f);
  EXPECT_EQ(avg[5], (60.0f - 20.0f + 50.0f) / 2.5f);
}

// Periods the dialogue lets through: nothing outside the series or the
// loaded days is read or written, and centring never divides by zero.
TEST(MovingAverage, HostilePeriodsStayInsideTheSeries) {
  struct Case {
    float period;
    bool centre;
  };
  const Case cases[] = {{-3.0f, false}, {-3.0f, true}, {-1e30f, true}, {0.5f, true},  {1.0f, true},
                        {1.5f, true},   {10.0f, true}, {10.5f, true}, {11.0f, true}, {30.0f, true},
                        {1e30f, true},  {INFINITY, true}, {NAN, true}};
  for (const Case& c : cases) {
    DayTable t = tenToHundred();
    t[11].close = 1e9f;  // a day beyond DayCount must not enter any average
    Series avg{};
    avg[0] = -1.0f;
    computeMovingAverage(t, avg, c.period);
    if (c.centre) centreMovingAverage(10, avg, c.period);
    for (int i = 11; i < kSeriesSlots; ++i) ASSERT_EQ(avg[static_cast<size_t>(i)], 0.0f) << c.period << " " << i;
    for (int i = 1; i <= 10; ++i) ASSERT_TRUE(std::isfinite(avg[static_cast<size_t>(i)])) << c.period << " " << i;
    EXPECT_LT(avg[10], 1e6f) << c.period;
  }
}

TEST(MovingAverage, NegativePeriodOrOneBeyondTheDaysWritesNothing) {
  for (float period : {-3.0f, 10.0f, 11.0f, 400.0f}) {
    Series avg{};
    avg[5] = 42.0f;
    computeMovingAverage(tenToHundred(), avg, period);
    Series expected{};
    expected[5] = 42.0f;
    EXPECT_EQ(avg, expected) << period;
  }
}

TEST(MovingAverage, CentringWithPeriodBelowTwoLeavesTheAverage) {
  for (float period : {1.0f, 1.5f}) {
    Series avg{};
    computeMovingAverage(tenToHundred(), avg, period);
    const Series before = avg;
    centreMovingAverage(10, avg, period);
    EXPECT_EQ(avg, before) << period;
  }
}

TEST(MovingAverage, PeriodEqualToDayCountCentresWithinTheSeries) {
  Series avg{};
  for (int i = 0; i <= 2; ++i) avg[static_cast<size_t>(i)] = static_cast<float>(i + 1);
  centreMovingAverage(2, avg, 2.0f);
  // h = 1, q = 0: position 1 takes position 2, then positions 1 and 2 continue from slot 0 with slope 0.
  EXPECT_EQ(avg[0], 1.0f);
  EXPECT_EQ(avg[1], 1.0f);
  EXPECT_EQ(avg[2], 1.0f);
  EXPECT_EQ(avg[3], 0.0f);
}

// A day counts as averaged when its value does not depend on what the series
// held before the chart: charted over two different leftovers, it is the same.
TEST(MovingAverage, TheFirstAveragedDayIsWhereTheLeftoversStopShowing) {
  std::vector<float> values;
  for (int i = 1; i <= 30; ++i) values.push_back(100.0f + static_cast<float>(i * i % 17));
  const DayTable t = closes(values);
  for (bool centred : {false, true}) {
    for (float period : {-3.0f, 0.0f, 1.0f, 2.0f, 2.5f, 3.0f, 4.0f, 7.0f, 21.0f, 27.0f, 28.0f, 29.0f, 30.0f, 31.0f}) {
      Series a{}, b{};
      b.fill(7.0f);
      for (Series* s : {&a, &b}) {
        computeMovingAverage(t, *s, period);
        if (centred) centreMovingAverage(t.dayCount, *s, period);
      }
      const int first = firstAveragedDay(t.dayCount, period, centred);
      const std::string what = std::to_string(period) + (centred ? " centred" : "");
      for (int d = first; d <= 30; ++d) EXPECT_EQ(a[static_cast<size_t>(d)], b[static_cast<size_t>(d)]) << what << " day " << d;
      bool someLeftover = false;
      for (int d = 1; d <= 30; ++d) someLeftover = someLeftover || a[static_cast<size_t>(d)] != b[static_cast<size_t>(d)];
      if (first > 1 && first <= 30) {
        EXPECT_NE(a[static_cast<size_t>(first - 1)], b[static_cast<size_t>(first - 1)]) << what;
      }
      if (first == 31) {
        EXPECT_TRUE(someLeftover) << what;
      }
    }
  }
}

}  // namespace
}  // namespace qv
