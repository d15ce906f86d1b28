// Trailing-window ratio indicators 2, 3, 9 and 11: hand-checked series on
// small tables (with row 0 as a real day before the window and as zero), the
// demand question's acceptance rule and its way out, the relative-strength
// field choice, and sound results under answers no table can use.
#include <gtest/gtest.h>

#include "indicators/indicators.h"
#include "price_day_fixture.h"

namespace qv::test {
namespace {

// High less the close before, and the low's distance from the close before:
// day 1 (2, 1), 2 (2, 1), 3 (0, 4), 4 (2, 1), 5 (2, 1), 6 (1, 0), 7 (1, 0), 8 (1, 1).
// Closes change +1, +1, -3, +1, +1, 0, 0, 0.
constexpr PriceDay kRowZero{11, 9, 10, 0, 0};
const std::vector<PriceDay> kDemandDays = {{12, 9, 11, 0, 0},  {13, 10, 12, 0, 0}, {12, 8, 9, 0, 0},
                                           {11, 8, 10, 0, 0},  {12, 9, 11, 0, 0},  {12, 11, 11, 0, 0},
                                           {12, 11, 11, 0, 0}, {12, 10, 11, 0, 0}};

// adv / (dec x (close - low)) x (high - close) day by day: 2, none (close at
// its low), 1, 1.5, none (no declines).
const std::vector<PriceDay> kTrinDays = {
    {12, 8, 10, 200, 100}, {12, 8, 8, 200, 100}, {12, 8, 11, 300, 100}, {12, 8, 9, 100, 200}, {12, 8, 10, 100, 0}};

// Against the day before, with totalIssues in the advances: day 2 a higher
// high on more issues (+1), 3 a higher high on fewer (-1), 4 a lower low on
// fewer (+1), 5 an outside day on more (+1 - 1), 6 a higher high on equal
// issues (0), 7 a lower low on fewer (+1).
const std::vector<PriceDay> kReversalDays = {{10, 8, 9, 100, 0}, {11, 8, 9, 110, 0}, {12, 8, 9, 105, 0},
                                             {11, 7, 9, 100, 0}, {12, 6, 9, 120, 0}, {13, 7, 9, 120, 0},
                                             {12, 6, 9, 90, 0}};

std::vector<PriceDay> rising(int n) {
  std::vector<PriceDay> out;
  for (int i = 1; i <= n; ++i) out.push_back({10.0f + static_cast<float>(i), 9.0f + static_cast<float>(i), 9.5f + static_cast<float>(i), 0, 0});
  return out;
}

constexpr float kTwoThirds = 2.0f / 3.0f;

const std::vector<SeriesCase>& seriesCases() {
  static const std::vector<SeriesCase> cases = {
      // Indicator 2: day 2's window pairs day 1 with row 0, the real day before.
      {"demand_n1", computeDemand, kDemandDays, {"1"}, {2, 2, 0.4f, 0.4f, 2, 3, 3, 2}, kRowZero},
      // After a load without a window row 0 is zero: day 1 rises 12 from it and swings 9.
      {"demand_n1_row_zero_empty", computeDemand, kDemandDays, {"1"}, {1.4f, 1.4f, 0.4f, 0.4f, 2, 3, 3, 2}},
      // Counters 3.5 .. 7.5 (rows 4..8) each sum three days from day 1, 2, ...;
      // the fill reaches slots 1..2, so slot 3 keeps its zero.
      {"demand_fractional_count",
       computeDemand,
       kDemandDays,
       {"2.5"},
       {kTwoThirds, kTwoThirds, 0, kTwoThirds, kTwoThirds, kTwoThirds, 2.5f, 4},
       kRowZero},
      {"demand_accepts_daycount_minus_5",
       computeDemand,
       kDemandDays,
       {"3"},
       {6.0f / 7.0f, 6.0f / 7.0f, 6.0f / 7.0f, 6.0f / 7.0f, 6.0f / 7.0f, 5.0f / 6.0f, 3, 2.5f},
       kRowZero},

      // Flat days never swing: every window is without a result and the line reads 0.
      {"demand_flat_days", computeDemand, repeated(8, {10, 10, 10, 0, 0}), {"2"}, times(8, 0.0f), PriceDay{10, 10, 10, 0, 0}},

      // Indicator 3 on the closes. A window with no falling day carries the day before.
      {"vsi_n1_closes", computeVsi, kDemandDays, {"1", "1"}, {0, 0, 25, 25, 25, 25, 25, 25}, kRowZero},
      // Closes rising every day never fall: no window has a ratio, so the line stays at 0.
      {"vsi_rising_closes_no_falls", computeVsi, rising(8), {"1", "3"}, times(8, 0.0f), PriceDay{10, 9, 9.5f, 0, 0}},
      // N = 0: a single rising day has no ratio, a falling one gives 0; flat days carry.
      {"vsi_n0_reads_zero", computeVsi, kDemandDays, {"1", ""}, times(8, 0.0f), kRowZero},
      // Window days 1..3: +1, +1, -3 after the real day before; a jump of +11 from an empty row 0.
      {"vsi_n2_days_back_row_zero", computeVsi, kDemandDays, {"1", "2"}, {40, 40, 40, 40}, kRowZero},
      {"vsi_n2_empty_row_zero", computeVsi, kDemandDays, {"1", "2"}, {80, 80, 80, 40}},

      // Indicator 9: the leading days show 1.
      {"trin_n0_each_day", computeOpenTrin, kTrinDays, {""}, {2, 2, 1, 1.5f, 1.5f}},
      {"trin_n1", computeOpenTrin, kTrinDays, {"1"}, {1, 6, 4.1666665f, 1.3333334f, 1.6666667f}},
      {"trin_too_few_days_fill_with_one", computeOpenTrin, kTrinDays, {"7"}, times(5, 1.0f)},

      // Indicator 11.
      {"reversal_n1",
       computeVolumeReversal,
       kReversalDays,
       {"1"},
       {0.33f, 0.33f, -0.1089f, 0.25703701f, 0.17221481f, 0.11538392f, 0.40730724f}},
      // N = 2: the older day of the window counts twice.
      {"reversal_n2_oldest_counts_twice",
       computeVolumeReversal,
       kReversalDays,
       {"2"},
       {0.33f, 0.33f, 0.33f, -0.1089f, 0.58703703f, 0.39331481f, 0.59352094f}},
      {"reversal_n0_reads_zero", computeVolumeReversal, kReversalDays, {""}, times(7, 0.0f)},
  };
  return cases;
}

class RatioSeries : public testing::TestWithParam<SeriesCase> {};
TEST_P(RatioSeries, MatchesHandCheckedValues) { expectCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, RatioSeries, testing::ValuesIn(seriesCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Indicator 3's field: 1 closes, 2 totalIssues, 3 midPrice, 4..8 the table's
// fields by number, rounded; an answer naming no field takes the closes.
// Each field's two changes here give a different relative strength.
TEST(VsiField, ChoiceSelectsField) {
  const PriceDay before{12, 8, 10, 100, 50};  // mid 10, totalIssues 150
  const std::vector<PriceDay> days = {{17, 9, 13, 101, 52}, {14, 8, 12, 97, 51}};
  constexpr float kClose = 75, kIssues = 37.5f, kMid = 60, kLow = 50, kAdvances = 20;
  const float declines = 100.0f - 100.0f / 3.0f;
  const std::vector<std::pair<std::string, float>> choices = {
      {"1", kClose},  {"2", kIssues},   {"3", kMid},    {"4", kLow},    {"5", kClose},  {"6", kIssues},
      {"7", kAdvances}, {"8", declines}, {"", kClose},   {"0", kClose},  {"9", kClose},  {"-3", kClose},
      {"4.4", kLow},  {"3.5", kLow},    {"2.6", kMid},  {"1E30", kClose}};
  for (const auto& [choice, expected] : choices) {
    IndicatorRun r({choice, "1"});
    setDays(r.session(), days, before);
    ASSERT_TRUE(r.run(computeVsi));
    EXPECT_FLOAT_EQ(r[2], expected) << "choice [" << choice << "]";
    EXPECT_FLOAT_EQ(r[1], expected) << "choice [" << choice << "]";
  }
}

// Indicator 2 asks again, each time on a cleared screen, while N < 1 or
// N > DayCount - 5 (8 days: 1 .. 3).
TEST(DemandQuestion, AskedAgainUntilInRange) {
  IndicatorRun r({"0", "", "4", "3.01", "-1", "0.99", "2.5"});
  setDays(r.session(), kDemandDays, kRowZero);
  ASSERT_TRUE(r.run(computeDemand));
  ASSERT_EQ(r.questions().size(), 7u);
  for (const Screenshot& q : r.questions()) {
    EXPECT_TRUE(q.blankBut(23));
    expectQuestion(q, 23, 10, " NO. DAYS DEMAND INDEX? ==>");
  }
  EXPECT_FLOAT_EQ(r[8], 4.0f);  // the series of N = 2.5
}

// With 5 days or fewer no day count passes; an empty answer leaves the
// question with nothing computed, others are asked again, and running out of
// answers ends the program as anywhere else.
TEST(DemandQuestion, WayOutWithFiveDaysOrFewer) {
  const std::vector<PriceDay> five(kDemandDays.begin(), kDemandDays.begin() + 5);
  {
    IndicatorRun r({"2", "1", ""});
    setDays(r.session(), five, kRowZero);
    ASSERT_TRUE(r.run(computeDemand));
    EXPECT_EQ(r.questions().size(), 3u);
    EXPECT_EQ(r.series(), Series{});
  }
  {
    IndicatorRun r({""});
    setDays(r.session(), {});
    ASSERT_TRUE(r.run(computeDemand));
    EXPECT_EQ(r.series(), Series{});
  }
  {
    IndicatorRun r({"2"});
    setDays(r.session(), five, kRowZero);
    EXPECT_FALSE(r.run(computeDemand));
    EXPECT_EQ(r.questions().size(), 2u);
  }
}

TEST(RatioQuestions, PromptsAndScreens) {
  {
    IndicatorRun r({"1", "2"});
    setDays(r.session(), kDemandDays, kRowZero);
    ASSERT_TRUE(r.run(computeVsi));
    ASSERT_EQ(r.questions().size(), 2u);
    EXPECT_TRUE(r.questions()[0].blankBut(23));
    expectQuestion(r.questions()[0], 23, 1, "1.CLOSES 2.BREADTH 3. MEDIAN ? :");
    EXPECT_TRUE(r.questions()[1].blankBut(23));
    expectQuestion(r.questions()[1], 23, 10, "NO. DAYS FOR  RSI ? :");
    EXPECT_TRUE(r.screenNow().blank());
  }
  {
    IndicatorRun r({"1"});
    setDays(r.session(), kTrinDays);
    ASSERT_TRUE(r.run(computeOpenTrin));
    ASSERT_EQ(r.questions().size(), 1u);
    expectQuestion(r.questions()[0], 1, 1, "NO. DAYS FOR OPEN TRIN INDEX?:");
    EXPECT_TRUE(r.screenNow().blank());
  }
  {
    IndicatorRun r({"1"});
    setDays(r.session(), kReversalDays);
    ASSERT_TRUE(r.run(computeVolumeReversal));
    ASSERT_EQ(r.questions().size(), 1u);
    EXPECT_TRUE(r.questions()[0].blankBut(23));
    expectQuestion(r.questions()[0], 23, 10, "NO. DAYS FOR VRSI?==>");
    EXPECT_TRUE(r.screenNow().blank());
  }
}

TEST(RatioHostileAnswers, StaySound) {
  for (int n : {3, 500}) {
    const std::vector<PriceDay> days = roughDays(n);
    for (const std::string& h : hostileDayCounts()) {
      expectSoundRun(computeDemand, {h}, days);  // asked again until the answers run out
      expectSoundRun(computeVsi, {"1", h}, days);
      expectSoundRun(computeVsi, {h, "5"}, days);
      expectSoundRun(computeVsi, {h, h}, days);
      expectSoundRun(computeOpenTrin, {h}, days);
      expectSoundRun(computeVolumeReversal, {h}, days);
    }
    expectSoundRun(computeDemand, {std::to_string(n - 5)}, days);
  }
}

}  // namespace
}  // namespace qv::test
