// The named breadth measures: a hand-worked table for each, the days a ratio
// leaves undefined, the thrust's 10-day rule, and running sums that keep
// their digits over 10,000 days.
#include "indicators/breadth_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qv {
namespace {

std::vector<DayRow> breadth(const std::vector<std::pair<float, float>>& ad) {
  std::vector<DayRow> days;
  for (const auto& [a, d] : ad) {
    DayRow r{};
    r.advances = a;
    r.declines = d;
    days.push_back(r);
  }
  return days;
}

constexpr float kUndefined = -12345.0f;  // stands for NaN in the tables below

void expectLine(const std::vector<float>& got, const std::vector<float>& want, float tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i] == kUndefined)
      EXPECT_TRUE(std::isnan(got[i])) << "day " << i + 1 << " is " << got[i];
    else
      EXPECT_NEAR(got[i], want[i], tolerance) << "day " << i + 1;
  }
}

// A - D: 2, -1, 3, 4, -2.
const std::vector<DayRow> kDays = breadth({{5, 3}, {2, 3}, {4, 1}, {6, 2}, {1, 3}});
// 1000 (A - D) / (A + D): 500, -500, none, 0, 1000.
const std::vector<DayRow> kRatioDays = breadth({{3, 1}, {1, 3}, {0, 0}, {2, 2}, {4, 0}});

TEST(BreadthMeasures, AdLineIsTheRunningSumFromZero) {
  expectLine(computeAdLine(kDays).value, {2, 1, 4, 8, 6}, 0.0f);
  // A day of 0 and 0 adds nothing and is defined.
  expectLine(computeAdLine(breadth({{0, 0}, {7, 2}})).value, {0, 5}, 0.0f);
}

// E10: 2, 1.7, 1.83, 2.047, 1.6423; E5: 2, 1.85, 1.9075, 2.012125, 1.81151875.
TEST(BreadthMeasures, McClellanIsTheTenPercentTrendLessTheFivePercentTrend) {
  expectLine(computeMcClellanOscillator(kDays, false).value, {0, -0.15f, -0.0775f, 0.034875f, -0.16921875f}, 1e-6f);
}

// E10: 500, 400, (held), 360, 424; E5: 500, 450, (held), 427.5, 456.125.
TEST(BreadthMeasures, RatioAdjustedMcClellanSkipsADayWithoutIssues) {
  expectLine(computeMcClellanOscillator(kRatioDays, true).value, {0, -50, kUndefined, -67.5f, -32.125f}, 1e-4f);
}

// Taken from the trends, the index is exact to a few units in the last place
// of the trends (here about 2, so 1e-5).
TEST(BreadthMeasures, SummationIsTheStartPlusTheRunningSumOfTheOscillator) {
  expectLine(computeSummationIndex(kDays, false, 0.0f).value, {0, -0.15f, -0.2275f, -0.192625f, -0.36184375f}, 1e-5f);
  expectLine(computeSummationIndex(kDays, false, 1000.0f).value,
             {1000, 999.85f, 999.7725f, 999.807375f, 999.63815625f}, 1e-4f);
  expectLine(computeSummationIndex(kRatioDays, true, 0.0f).value, {0, -50, kUndefined, -117.5f, -149.625f}, 1e-4f);
}

// The ratio-adjusted forms begin on the first day that has issues.
TEST(BreadthMeasures, RatioFormsStartOnTheFirstDefinedDay) {
  const std::vector<DayRow> days = breadth({{0, 0}, {0, 0}, {1, 3}, {3, 1}});
  expectLine(computeMcClellanOscillator(days, true).value, {kUndefined, kUndefined, 0, 50}, 1e-4f);
  expectLine(computeZweigBreadthThrust(days).value, {kUndefined, kUndefined, 0.25f, 0.25f + (2.0f / 11.0f) * 0.5f},
             1e-6f);
}

// Ratio 0.2 then 1 every day: 1 - Z shrinks by 9/11 a day from 0.8, so Z
// reads 0.2, 0.34545, 0.46446, 0.56183, 0.64150, 0.70668: below 0.40 on
// days 1 and 2, above 0.615 from day 5, which alone completes the thrust.
TEST(BreadthMeasures, ZweigMarksTheDayARapidRiseCompletes) {
  const BreadthLine z = computeZweigBreadthThrust(breadth({{1, 4}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}));
  expectLine(z.value, {0.2f, 0.345455f, 0.464463f, 0.561833f, 0.641500f, 0.706682f}, 1e-5f);
  expectLine(z.thrust, {0, 0, 0, 0, 1, 0}, 0.0f);
}

// Ratio 0.3 then 0.65: 0.65 - Z shrinks by 9/11 a day from 0.35. Z is last
// below 0.40 on day 2 (0.36364) and first above 0.615 on day 13 (0.61854),
// 11 days later: too slow for a thrust. Seeded at 0.2 and then 0.66 it is
// 10 days, and counts.
TEST(BreadthMeasures, ZweigRiseTakingMoreThanTenDaysIsNoThrust) {
  std::vector<std::pair<float, float>> slow = {{3, 7}};
  for (int i = 0; i < 14; ++i) slow.push_back({65, 35});
  const BreadthLine z = computeZweigBreadthThrust(breadth(slow));
  EXPECT_LT(z.value[1], 0.40f);
  EXPECT_GT(z.value[2], 0.40f);
  EXPECT_LT(z.value[11], 0.615f);
  EXPECT_GT(z.value[12], 0.615f);
  for (float t : z.thrust) EXPECT_EQ(t, 0.0f);

  // Last below 0.40 on day 3 (0.3521), first above 0.615 on day 13 (0.6186).
  std::vector<std::pair<float, float>> brisk = {{1, 4}};
  for (int i = 0; i < 14; ++i) brisk.push_back({66, 34});
  const BreadthLine b = computeZweigBreadthThrust(breadth(brisk));
  ASSERT_LT(b.value[2], 0.40f);
  ASSERT_GT(b.value[3], 0.40f);
  ASSERT_LT(b.value[11], 0.615f);
  ASSERT_GT(b.value[12], 0.615f);
  for (size_t i = 0; i < b.thrust.size(); ++i) EXPECT_EQ(b.thrust[i], i == 12 ? 1.0f : 0.0f) << "day " << i + 1;
}

TEST(BreadthMeasures, ZweigUndefinedDayHasNoThrustCell) {
  const BreadthLine z = computeZweigBreadthThrust(breadth({{1, 1}, {0, 0}, {3, 1}}));
  expectLine(z.value, {0.5f, kUndefined, 0.5f + (2.0f / 11.0f) * 0.25f}, 1e-6f);
  expectLine(z.thrust, {0, kUndefined, 0}, 0.0f);
}

// Past 2^24 a float holds only even whole numbers: a plain running sum of an
// odd A - D rounds on every day, the compensated one lands on the exact
// total.
TEST(BreadthMeasures, AdLineStaysExactBeyondTheFloatsWholeNumbers) {
  const std::vector<DayRow> days(10000, [] {
    DayRow r{};
    r.advances = 2501.0f;
    r.declines = 500.0f;
    return r;
  }());
  const std::vector<float> line = computeAdLine(days).value;
  EXPECT_EQ(line.back(), 20010000.0f);
  EXPECT_EQ(line[8999], 18009000.0f);
}

TEST(BreadthMeasures, CompensatedSumKeepsTheDigitsOfTenThousandTerms) {
  CompensatedSum sum(1000.0f);
  double exact = 1000.0;
  float plain = 1000.0f;
  for (int i = 0; i < 10000; ++i) {
    const float term = 0.1f + 0.001f * static_cast<float>(i % 7);
    sum.add(term);
    plain += term;
    exact += static_cast<double>(term);
  }
  EXPECT_NEAR(static_cast<double>(sum.value()), exact, 1e-4);
  // What the compensation is for: the plain sum is far off.
  EXPECT_GT(std::fabs(static_cast<double>(plain) - exact), 1e-2);
}

// Values no float holds leave the day undefined instead of poisoning the rest.
TEST(BreadthMeasures, InfiniteBreadthLeavesTheDayUndefined) {
  const std::vector<DayRow> days = breadth({{2, 1}, {3e38f, -3e38f}, {4, 1}});
  expectLine(computeAdLine(days).value, {1, kUndefined, 4}, 0.0f);
  expectLine(computeMcClellanOscillator(days, false).value, {0, kUndefined, 0.1f}, 1e-6f);
}

}  // namespace
}  // namespace qv
