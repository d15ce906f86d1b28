// Breadth indicators 1, 4, 6 and 14: hand-checked series on small tables,
// their questions, and sound results under answers no table can use.
#include <gtest/gtest.h>

#include "indicators/indicators.h"
#include "price_day_fixture.h"

namespace qv::test {
namespace {

// Breadth days whose term sqrt(advances) - sqrt(declines) is i - 2 on day i.
std::vector<PriceDay> risingTermDays(int n) {
  std::vector<PriceDay> out;
  for (int i = 1; i <= n; ++i) out.push_back({0, 0, 0, static_cast<float>(i * i), 4});
  return out;
}

// Price days whose term sqrt(close - low) - sqrt(high - close) is 1.
constexpr PriceDay kPriceTermOne{13, 0, 9, 100, 100};

// advances - declines: 2, -1, 3, 4, -2 (cumulative 2, 1, 4, 8, 6).
const std::vector<PriceDay> kAdDays = {{0, 0, 0, 5, 3}, {0, 0, 0, 2, 3}, {0, 0, 0, 4, 1}, {0, 0, 0, 6, 2}, {0, 0, 0, 1, 3}};
// advances / declines: 2, 1, none, none, 1.
const std::vector<PriceDay> kRatioDays = {{0, 0, 0, 6, 3}, {0, 0, 0, 2, 2}, {0, 0, 0, 4, 0}, {0, 0, 0, 3, 0}, {0, 0, 0, 5, 5}};
constexpr PriceDay kHeavyRowZero{0, 0, 0, 100, 1};
// (advances - declines) / (advances + declines): 0.5, 1, none, -0.5.
const std::vector<PriceDay> kNormalizedDays = {{0, 0, 0, 3, 1}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 3}};

// Price terms: 1 on days 1..9, 3 on day 10; no root on days 11 (close below
// the low) and 12 (close above the high); 2 on day 13.
std::vector<PriceDay> outsideCloseDays() {
  std::vector<PriceDay> out = repeated(9, kPriceTermOne);
  out.push_back({17, 0, 16, 100, 100});
  out.push_back({5, 0, -1, 100, 100});
  out.push_back({5, 0, 6, 100, 100});
  out.push_back({20, 0, 16, 100, 100});
  return out;
}

const std::vector<SeriesCase>& seriesCases() {
  static const std::vector<SeriesCase> cases = {
      // Indicator 1: with N = 1 each day is its own term; the fill shows day 10 on days 1..10.
      {"bbi_n1_fill_from_day_10", computeBoltonBreadthIndex, risingTermDays(12), {"1", "B"},
       join(times(10, 8.0f), {9.0f, 10.0f})},
      {"bbi_exactly_10_days", computeBoltonBreadthIndex, risingTermDays(10), {"1", "B"}, times(10, 8.0f)},
      {"bbi_9_days_read_zero", computeBoltonBreadthIndex, risingTermDays(9), {"1", "B"}, times(9, 0.0f)},
      {"bbi_9_days_price_mode_read_zero", computeBoltonBreadthIndex, repeated(9, kPriceTermOne), {"1", "D"},
       times(9, 0.0f)},
      // The seed 1 halves each day under a = 0.5 when the terms are zero.
      {"bbi_seed_decays_into_fill", computeBoltonBreadthIndex, repeated(12, {0, 0, 0, 100, 100}), {"3", "B"},
       join(times(10, 1.0f / 512.0f), {1.0f / 1024.0f, 1.0f / 2048.0f})},
      // N = 0: a = 2, each day twice its term (3) minus the day before: 1, 5, 1, 5, ...
      {"bbi_empty_count_weight_two", computeBoltonBreadthIndex, repeated(12, {0, 0, 0, 16, 1}), {"", "B"},
       join(times(10, 5.0f), {1.0f, 5.0f})},
      // Price mode: a close below its low or above its high has no root; the day carries the one before.
      {"bbi_price_close_outside_range_carries",
       computeBoltonBreadthIndex,
       outsideCloseDays(),
       {"1", "D"},
       join(times(10, 3.0f), {3.0f, 3.0f, 2.0f})},

      // Indicator 4.
      {"ad_n1_cumulative_line", computeAdOscillator, kAdDays, {"1"}, {4, 4, 4, 8, 6}},
      {"ad_n2_fill_from_day_4", computeAdOscillator, kAdDays, {"2"}, {3.5f, 3.5f, 3.5f, 3.5f, 1}},
      {"ad_n_daycount_minus_1_reads_zero", computeAdOscillator, kAdDays, {"4"}, times(5, 0.0f)},
      {"ad_empty_count_no_divisor", computeAdOscillator, kAdDays, {""}, times(5, 0.0f)},
      // Counters 1.5, 2.5, ... take the days j = i - 0.5 (rows 1, 2, ...) into rows 2, 3, ...
      {"ad_fractional_count", computeAdOscillator, kAdDays, {"1.5"}, {2, 2, 2, 2, 4.0f / 1.5f}},

      // Indicator 6 never reads row 0, however heavy it is.
      {"ratio_n0_each_day", computeAdRatio, kRatioDays, {""}, {2, 1, 1, 1, 1}, kHeavyRowZero},
      {"ratio_n1_zero_declines_carry", computeAdRatio, kRatioDays, {"1"}, {1.6f, 1.6f, 3, 3, 1.6f}, kHeavyRowZero},
      // Counters 3.5, 4.5 fill rows 4, 5; the fill reaches slots 1..2 only, so slot 3 keeps its zero.
      {"ratio_fractional_count", computeAdRatio, kRatioDays, {"2.5"}, {2.4f, 2.4f, 0, 2.4f, 4.5f}, kHeavyRowZero},
      {"ratio_count_of_all_days_reads_zero", computeAdRatio, kRatioDays, {"5"}, times(5, 0.0f)},

      // Indicator 14: a day without breadth carries the day before; on day 1 that is 0.
      {"normalized_n1_each_day", computeNormalizedBreadth, kNormalizedDays, {"1"}, {0.5f, 1, 1, -0.5f}},
      {"normalized_n3", computeNormalizedBreadth, kNormalizedDays, {"3"}, {0.5f, 0.75f, 0.75f, 0.125f}},
      {"normalized_first_day_without_breadth", computeNormalizedBreadth, {{0, 0, 0, 0, 0}, {0, 0, 0, 3, 1}}, {"3"},
       {0, 0.25f}},
  };
  return cases;
}

class BreadthSeries : public testing::TestWithParam<SeriesCase> {};

TEST_P(BreadthSeries, MatchesHandCheckedValues) { expectCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, BreadthSeries, testing::ValuesIn(seriesCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Exactly "B" or "b" (as the text answer reads it) selects breadth; anything
// else, "D" and an empty answer among them, the price mode. Breadth terms are
// 0 here (the seed 1 halves daily), price terms 1.
TEST(BoltonBreadthIndex, ModeAnswers) {
  const std::vector<std::pair<std::string, float>> modes = {
      {"B", 1.0f / 1024.0f}, {"b", 1.0f / 1024.0f}, {"  b  ", 1.0f / 1024.0f}, {"D", 1.0f},
      {"d", 1.0f},           {"", 1.0f},            {"BB", 1.0f},            {"x", 1.0f}};
  for (const auto& [mode, day11] : modes) {
    IndicatorRun r({"3", mode});
    setDays(r.session(), repeated(12, kPriceTermOne));
    ASSERT_TRUE(r.run(computeBoltonBreadthIndex));
    EXPECT_FLOAT_EQ(r[11], day11) << "mode [" << mode << "]";
  }
}

TEST(BreadthQuestions, PromptsAndScreens) {
  {
    IndicatorRun r({"5", "B"});
    setDays(r.session(), kAdDays);
    ASSERT_TRUE(r.run(computeBoltonBreadthIndex));
    ASSERT_EQ(r.questions().size(), 2u);
    EXPECT_TRUE(r.questions()[0].blankBut(23));
    expectQuestion(r.questions()[0], 23, 10, "NO DAYS FOR BBI?:");
    expectQuestion(r.questions()[1], 24, 1, "BBI OF (B)READTH OR (D)JI? (B/D):");
  }
  {
    IndicatorRun r({"5"});
    setDays(r.session(), kAdDays);
    ASSERT_TRUE(r.run(computeAdOscillator));
    ASSERT_EQ(r.questions().size(), 1u);
    EXPECT_TRUE(r.questions()[0].blankBut(23));
    expectQuestion(r.questions()[0], 23, 10, "NO. DAYS FOR A/D? ==>");
  }
  {
    IndicatorRun r({"1"});
    setDays(r.session(), kRatioDays);
    ASSERT_TRUE(r.run(computeAdRatio));
    ASSERT_EQ(r.questions().size(), 1u);
    expectQuestion(r.questions()[0], 23, 10, "NO DAYS FOR RATIO:");
    // "COMPUTING..." alone on the screen while the series is computed, then a blank screen.
    ASSERT_FALSE(r.beforeClears().empty());
    const Screenshot& computing = r.beforeClears().back();
    EXPECT_EQ(computing.textAt(23, 10, 12), "COMPUTING...");
    EXPECT_TRUE(computing.blankBut(23));
    EXPECT_TRUE(r.screenNow().blank());
  }
  {
    IndicatorRun r({"3"});
    setDays(r.session(), kNormalizedDays);
    ASSERT_TRUE(r.run(computeNormalizedBreadth));
    ASSERT_EQ(r.questions().size(), 1u);
    expectQuestion(r.questions()[0], 1, 1, " NO. DAYS?");
    EXPECT_TRUE(r.screenNow().blank());
  }
}

// No answer reads or writes outside the table or the series, and no day
// without a result leaves anything but a number, on a short table and on a
// full one full of bad days.
TEST(BreadthHostileAnswers, StaySound) {
  for (int n : {3, 500}) {
    const std::vector<PriceDay> days = roughDays(n);
    for (const std::string& h : hostileDayCounts()) {
      expectSoundRun(computeBoltonBreadthIndex, {h, "B"}, days);
      expectSoundRun(computeBoltonBreadthIndex, {h, "D"}, days);
      expectSoundRun(computeAdOscillator, {h}, days);
      expectSoundRun(computeAdRatio, {h}, days);
      expectSoundRun(computeNormalizedBreadth, {h}, days);
    }
  }
}

}  // namespace
}  // namespace qv::test
