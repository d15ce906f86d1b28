// The run-count and change indicators: rate of change (15), reversal index
// (17) and pork belly index (20) - dialogues, hand-checked runs and changes,
// fractional day counts, row 0 never compared, hostile answers.
#include <gtest/gtest.h>

#include "indicators/indicators.h"
#include "tests/indicators/scripted_indicator.h"

namespace qv::test::scripted {
namespace {

std::vector<DayValues> closes(const std::vector<float>& c) {
  std::vector<DayValues> v;
  for (float x : c) v.push_back({x + 1.0f, x - 1.0f, x, 0.0f, 0.0f});
  return v;
}

const char* const kSourcePrompt = "RATE OF CHANGE FOR (D)JI OR (B)READTH  (D/B):? ";

TEST(RunCountDialogue, RateOfChangeClearsBeforeAskingTheSourceAgain) {
  IndicatorRun r(closes({1, 2, 3}), {"x", "", "DB", "b", "1"});
  r.run(computeRateOfChange);
  const auto& asked = r.presenter.asked;
  ASSERT_EQ(asked.size(), 5u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(asked[i].row, 1) << "repetition " << i;
    EXPECT_EQ(asked[i].text, kSourcePrompt);
  }
  EXPECT_EQ(asked[4].row, 2);
  EXPECT_EQ(asked[4].text, "NO. DAYS RATE OF CHANGE TO USE:? ");
  EXPECT_TRUE(r.screenBlank());
}

TEST(RunCountDialogue, DayCountPromptsAndClearedScreen) {
  struct Case {
    void (*compute)(Session&);
    const char* prompt;
  };
  const Case cases[] = {{computeReversalIndex, "  NO.DAYS?? "}, {computePorkBellyIndex, "NO. DAYS TO FILTER?:? "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    IndicatorRun r(closes({1, 2, 3}), {"1"});
    r.run(c.compute);
    ASSERT_EQ(r.presenter.asked.size(), 1u);
    EXPECT_EQ(r.presenter.asked[0].row, 1);
    EXPECT_EQ(r.presenter.asked[0].text, c.prompt);
    EXPECT_TRUE(r.screenBlank());
  }
}

TEST(RunCountValues, RateOfChangeLettersInEitherCase) {
  const auto days = longHistory(60);
  const std::pair<const char*, const char*> letters[] = {{"B", "b"}, {"D", "d"}};
  for (const auto& [upper, lower] : letters) {
    IndicatorRun a(days, {upper, "5"});
    a.run(computeRateOfChange);
    IndicatorRun b(days, {lower, "5"});
    b.run(computeRateOfChange);
    EXPECT_EQ(a.days(1, 60), b.days(1, 60)) << upper;
  }
}

struct ValueCase {
  const char* name;
  void (*compute)(Session&);
  std::vector<DayValues> days;
  std::vector<std::string> answers;
  std::vector<float> expected;  // days 1..DayCount
};

const std::vector<DayValues> kBreadth = {{10, 8, 9, 300, 100}, {12, 9, 10, 200, 100}, {11, 6, 7, 100, 300}};
// Ranges 2, 3, 5 (and 3); highs 10, 12, 11, 13 against lows 8, 9, 6, 10.
const std::vector<DayValues> kPrices = {{10, 8, 9}, {12, 9, 10}, {11, 6, 7}, {13, 10, 12}};

std::vector<ValueCase> valueCases() {
  return {
      // Breadth, N = 1: the raw change is advances - declines; day 1 shows day 2.
      {"roc breadth N=1", computeRateOfChange, kBreadth, {"B", "1"}, {33, 33, -66 + 33 * 0.67f}},
      {"roc breadth N=0", computeRateOfChange, kBreadth, {"b", "0"}, {0, 0, 0}},
      // Prices, N = 0: each day's own range, smoothed from day 1, no fill.
      {"roc prices N=0", computeRateOfChange, kPrices, {"D", ""},
       {0.66f, 0.99f + 0.67f * 0.66f, 1.65f + 0.67f * (0.99f + 0.67f * 0.66f),
        0.99f + 0.67f * (1.65f + 0.67f * (0.99f + 0.67f * 0.66f))}},
      // Prices, N = 2: high(3) - low(1) = 3, high(4) - low(2) = 4.
      {"roc prices N=2", computeRateOfChange, kPrices, {"D", "2"}, {0.99f, 0.99f, 0.99f, 1.32f + 0.67f * 0.99f}},
      // N = 1.5: counters 2.5 and 3.5 give days 3 and 4, against days 1 and 2;
      // day 2 is never computed nor filled, so it keeps zero.
      {"roc prices N=1.5", computeRateOfChange, kPrices, {"d", "1.5"}, {0.99f, 0, 0.99f, 1.32f + 0.67f * 0.99f}},

      // Reversal index: capped at N, falling runs negative, a level close 0.
      {"reversal rising N=3", computeReversalIndex, closes({1, 2, 3, 4, 5, 6}), {"3"}, {3, 3, 3, 3, 3, 3}},
      {"reversal four falls N=3", computeReversalIndex, closes({10, 9, 8, 7, 6}), {"3"}, {-3, -3, -3, -3, -3}},
      {"reversal mixed N=3", computeReversalIndex, closes({5, 6, 7, 6, 5, 5, 6}), {"3"}, {-1, -1, -1, -1, -2, 0, 1}},
      {"reversal N=0", computeReversalIndex, closes({1, 2, 3, 2}), {"0"}, {0, 0, 0, 0}},
      // N = 2.5: at most two steps back; day 3 is neither computed nor filled.
      {"reversal N=2.5", computeReversalIndex, closes({1, 2, 3, 4, 5, 6}), {"2.5"}, {2, 2, 0, 2, 2, 2}},

      // Pork belly: sums of opening up-runs; days 1..N keep zero.
      {"pork belly rising N=3", computePorkBellyIndex, closes({1, 2, 3, 4, 5, 6, 7, 8}), {"3"},
       {0, 0, 0, 3, 6, 9, 9, 9}},
      // Opening counts 2, 1, 0, 3: day 6's run starts at the level day 4, so
      // it is 0 although days 5 and 6 rose.
      {"pork belly opening runs N=3", computePorkBellyIndex, closes({1, 2, 3, 3, 4, 5, 6}), {"3"},
       {0, 0, 0, 2, 3, 3, 4}},
      {"pork belly N=1", computePorkBellyIndex, closes({1, 2, 2, 3}), {"1"}, {0, 1, 0, 1}},
      {"pork belly N=0", computePorkBellyIndex, closes({1, 2, 3}), {"0"}, {0, 0, 0}},
  };
}

TEST(RunCountValues, HandCheckedCases) {
  for (const ValueCase& c : valueCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.expected.size(), c.days.size());
    IndicatorRun r(c.days, c.answers);
    const DayTable before = r.session.days;
    r.run(c.compute);
    expectDays(r, 1, c.expected, 1e-4f);
    expectSoundResult(r, before, c.name);
  }
}

TEST(RunCountValues, SeriesLeftInTheWorkSlots) {
  IndicatorRun roc(kBreadth, {"B", "1"});
  roc.run(computeRateOfChange);
  EXPECT_EQ(roc.session.workSeriesB[1], 200.0f);  // the advance-decline line
  EXPECT_EQ(roc.session.workSeriesB[2], 300.0f);
  EXPECT_EQ(roc.session.workSeriesB[3], 100.0f);

  IndicatorRun pork(closes({1, 2, 3, 3, 4, 5, 6}), {"3"});
  pork.run(computePorkBellyIndex);
  const std::vector<float> opening(pork.session.workSeriesA.begin() + 1, pork.session.workSeriesA.begin() + 8);
  EXPECT_EQ(opening, (std::vector<float>{0, 0, 0, 2, 1, 0, 3}));
}

// None of the three compares a day with row 0: a real day there changes nothing.
TEST(RunCountValues, RowZeroIsNeverCompared) {
  const auto days = longHistory(40);
  const DayValues row0{900, 1, 950, 5000, 1};
  const std::vector<std::pair<void (*)(Session&), std::vector<std::string>>> runs = {
      {computeRateOfChange, {"D", "1"}}, {computeRateOfChange, {"B", "1"}}, {computeRateOfChange, {"D", "0"}},
      {computeReversalIndex, {"1"}},     {computeReversalIndex, {"4"}},     {computePorkBellyIndex, {"1"}},
      {computePorkBellyIndex, {"4"}}};
  for (const auto& [compute, answers] : runs) {
    IndicatorRun plain(days, answers);
    plain.run(compute);
    IndicatorRun windowed(days, answers, row0);
    windowed.run(compute);
    EXPECT_EQ(plain.days(1, 40), windowed.days(1, 40)) << answers.back();
  }
}

TEST(RunCountHostile, EveryDayCountGivesASoundSeries) {
  const HostileCase cases[] = {
      {"15 prices", computeRateOfChange, {"D"}, {}},
      {"15 breadth", computeRateOfChange, {"B"}, {}},
      {"17", computeReversalIndex, {}, {}},
      {"20", computePorkBellyIndex, {}, {}},
  };
  for (const auto& c : cases) expectSoundForHostileCounts(c);
}

}  // namespace
}  // namespace qv::test::scripted
