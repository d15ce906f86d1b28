// Price-range indicators 5, 8, 10 and 12: hand-checked series (and the work
// series 5 and 8 leave behind), zero-range days, day counts of 0, 1, -1,
// fractional and past the table, and sound results under hostile answers.
#include <gtest/gtest.h>

#include "indicators/indicators.h"
#include "price_day_fixture.h"

namespace qv::test {
namespace {

// Ranges 4, 2, 6.
const std::vector<PriceDay> kRangeDays = {{12, 8, 10, 0, 0}, {11, 9, 10, 0, 0}, {13, 7, 10, 0, 0}};
// The close's place in the range: 0.5, 1, 0 (a zero range divides by 1), 0.25.
const std::vector<PriceDay> kPlaceDays = {{12, 8, 10, 0, 0}, {12, 8, 12, 0, 0}, {10, 10, 10, 0, 0}, {14, 10, 11, 0, 0}};
// The close against the middle of the range: 0.25, -0.25, 0 (zero range), 0.25.
const std::vector<PriceDay> kMiddleDays = {{12, 8, 11, 0, 0}, {12, 8, 9, 0, 0}, {10, 10, 10, 0, 0}, {14, 10, 13, 0, 0}};
constexpr PriceDay kFlat{10, 10, 10, 0, 0};

const std::vector<SeriesCase>& seriesCases() {
  static const std::vector<SeriesCase> cases = {
      // Indicator 12 starts from the zero in slot 0.
      {"volatility_n1_each_range", computeVolatility, kRangeDays, {"1"}, {4, 2, 6}},
      {"volatility_n3", computeVolatility, kRangeDays, {"3"}, {2, 2, 4}},
      // A fractional count only changes the weight: 2 / 2.5 = 0.8.
      {"volatility_fractional_count", computeVolatility, kRangeDays, {"1.5"}, {3.2f, 2.24f, 5.248f}},
      {"volatility_flat_days", computeVolatility, repeated(3, kFlat), {"3"}, {0, 0, 0}},
      // -1 gives no weight: every day carries the one before, from the zero in slot 0.
      {"volatility_minus_one_no_weight", computeVolatility, kRangeDays, {"-1"}, {0, 0, 0}},

      // Indicator 5: day 1 is (a1 - a2) x range.
      {"relative_volume_equal_counts", computeRelativeVolume, kRangeDays, {"5", "5"}, {0, 0, 0}},
      {"relative_volume_n3_n1", computeRelativeVolume, kRangeDays, {"3", "1"}, {-2, 0, -2}},
      // An empty short count: a1 = 2, each short value twice the range minus the one before.
      {"relative_volume_empty_short", computeRelativeVolume, kRangeDays, {"", "1"}, {4, -6, 10}},

      // Indicator 8.
      {"backcast_n1", computeBackcastRange, kPlaceDays, {"1"}, {0.5f, 0.5f, -1, 0.25f}},
      {"backcast_n2", computeBackcastRange, kPlaceDays, {"2"}, {-0.33333334f, -0.33333334f, -0.33333334f, -0.6111111f}},
      // i - N = 0.5, 1.5, 2.5 round to rows 1, 2, 3; the fill reaches slot 1 only and copies slot 3.
      {"backcast_fractional_count", computeBackcastRange, kPlaceDays, {"1.5"}, {-0.72f, 0.4f, -0.72f, 0.056000009f}},
      {"backcast_empty_count", computeBackcastRange, kPlaceDays, {""}, {0, 0, 0, 0}},
      {"backcast_count_not_below_daycount", computeBackcastRange, kPlaceDays, {"4"}, {0, 0, 0, 0}},
      // A negative N looks ahead at slots not yet written, which read zero; a = -2.
      {"backcast_negative_count", computeBackcastRange, kPlaceDays, {"-2"}, {-1, -5, -15, -45.5f}},

      // Indicator 10: the zero-range day shows 0.
      {"percent_range_n1", computePercentRange, kMiddleDays, {"1"}, {0.25f, -0.25f, 0, 0.25f}},
      {"percent_range_n3", computePercentRange, kMiddleDays, {"3"}, {0.25f, 0, 0, 0.125f}},
      {"percent_range_zero_range_day_1", computePercentRange, {kFlat, {12, 8, 11, 0, 0}}, {"1"}, {0, 0.25f}},
      {"percent_range_minus_one_keeps_seed", computePercentRange, kMiddleDays, {"-1"}, times(4, 0.25f)},
  };
  return cases;
}

class PriceRangeSeries : public testing::TestWithParam<SeriesCase> {};
TEST_P(PriceRangeSeries, MatchesHandCheckedValues) { expectCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, PriceRangeSeries, testing::ValuesIn(seriesCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PriceRangeWorkSeries, WhatTheyHoldAfterwards) {
  {
    IndicatorRun r({"", "1"});
    setDays(r.session(), kRangeDays);
    ASSERT_TRUE(r.run(computeRelativeVolume));
    expectSlots(r.session().workSeriesC, 1, {8, -4, 16});  // short average
    expectSlots(r.session().workSeriesD, 1, {4, 2, 6});    // long average
  }
  {
    IndicatorRun r({"1"});
    setDays(r.session(), kPlaceDays);
    ASSERT_TRUE(r.run(computeBackcastRange));
    expectSlots(r.session().workSeriesD, 1, {0.5f, 1, 0, 0.25f});  // the close's place in the range
  }
}

TEST(PriceRangeQuestions, PromptsAndScreens) {
  {
    IndicatorRun r({"3", "10"});
    setDays(r.session(), kRangeDays);
    ASSERT_TRUE(r.run(computeRelativeVolume));
    ASSERT_EQ(r.questions().size(), 2u);
    EXPECT_TRUE(r.questions()[0].blankBut(23));
    expectQuestion(r.questions()[0], 23, 10, " SHORT FILTER NO. DAYS ? ==>");
    expectQuestion(r.questions()[1], 24, 10, " LONG FILTER NO. DAYS ? ==>");
  }
  {
    IndicatorRun r({"3"});
    setDays(r.session(), kPlaceDays);
    ASSERT_TRUE(r.run(computeBackcastRange));
    expectQuestion(r.questions().at(0), 1, 1, "NO. DAYS FOR BACKCAST RANGE INDICATOR ?");
  }
  {
    IndicatorRun r({"3"});
    setDays(r.session(), kMiddleDays);
    ASSERT_TRUE(r.run(computePercentRange));
    expectQuestion(r.questions().at(0), 1, 1, "NO DAYS PERCENT RANGE:");
    EXPECT_TRUE(r.screenNow().blank());
  }
  {
    IndicatorRun r({"3"});
    setDays(r.session(), kRangeDays);
    ASSERT_TRUE(r.run(computeVolatility));
    expectQuestion(r.questions().at(0), 1, 1, "NO. DAYS VOLATILITY?");
    EXPECT_TRUE(r.screenNow().blank());
  }
}

TEST(PriceRangeHostileAnswers, StaySound) {
  for (int n : {3, 500}) {
    const std::vector<PriceDay> days = roughDays(n);
    for (const std::string& h : hostileDayCounts()) {
      expectSoundRun(computeRelativeVolume, {h, "10"}, days);
      expectSoundRun(computeRelativeVolume, {"10", h}, days);
      expectSoundRun(computeRelativeVolume, {h, h}, days);
      expectSoundRun(computeBackcastRange, {h}, days);
      expectSoundRun(computePercentRange, {h}, days);
      expectSoundRun(computeVolatility, {h}, days);
    }
    // Weights far outside 0..2 make the averages grow past the float range;
    // such days carry the value before them.
    expectSoundRun(computeVolatility, {"-0.999"}, days);
    expectSoundRun(computeRelativeVolume, {"-0.999", "-1.001"}, days);
  }
}

}  // namespace
}  // namespace qv::test
