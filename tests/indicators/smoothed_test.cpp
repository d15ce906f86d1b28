// The exponentially smoothed indicators: triple exponential (22), median RSI
// with directional volatility (18), weighted direction (24) and volume
// divergence (21) - their dialogues, hand-checked values and hostile answers.
#include <gtest/gtest.h>

#include <cmath>

#include "indicators/indicators.h"
#include "tests/indicators/scripted_indicator.h"

namespace qv::test::scripted {
namespace {

// Callers leave out slot 0, so index i stands for day i + 1. The size check comes first because
// its failure leaves the helper before the loop could read past the shorter vector.
void expectSeries(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 2e-5f) << "day " << i + 1;
}

// High and low sit evenly around the close, so the middle of the range equals the close and the
// range is 2, never zero. Both breadth fields stay zero.
DayValues closeOnly(float close) { return {close + 1.0f, close - 1.0f, close, 0.0f, 0.0f}; }

// Closes whose natural logarithms are 1, 2 and 3. After a close of 1 (logarithm 0) they make each
// day's logarithmic step exactly 1, so the expected values can be worked out by hand.
const float e1 = std::exp(1.0f);
const float e2 = std::exp(2.0f);
const float e3 = std::exp(3.0f);

// ---------------------------------------------------------------- dialogues

TEST(SmoothedDialogue, TripleExponentialAsksTheSourceAgainButNotTheDayCount) {
  // V is offered by the prompt but refused, as are the empty answer and two letters.
  IndicatorRun r({closeOnly(5), closeOnly(5), closeOnly(5)}, {"5", "V", "v", "", "CC", "c"});
  r.run(computeTripleExponential);
  const auto& asked = r.presenter.asked;
  // Six answers give six questions: one for the day count, four refusals after "V", and the
  // accepted "c". A mismatch has to end the test here, since the lines below index into the list.
  ASSERT_EQ(asked.size(), 6u);
  EXPECT_EQ(asked[0].row, 1);
  EXPECT_EQ(asked[0].text, "ENTER # OF DAYS FOR TRIX FILTER? ");
  for (size_t i = 1; i < asked.size(); ++i) {
    EXPECT_EQ(asked[i].text, "TRIX OF (C)LOSE ,(V)OLUME OR (B)READTH?(C/V/B)? ");
    // The repeated question moves down one row each time: entry 1 is on row 2, entry 5 on row 6.
    EXPECT_EQ(asked[i].row, static_cast<int>(i) + 1) << "asked again without clearing";
  }
  EXPECT_TRUE(r.screenBlank());
}

// The row is the one the cursor stood on when the answer was read, and the prompt is that row's
// text up to the cursor, so trailing blanks count.
struct PromptCase {
  const char* name;
  void (*compute)(Session&);
  const char* prompt;
  int row;
};

TEST(SmoothedDialogue, DayCountPromptsAndClearedScreen) {
  const PromptCase cases[] = {
      {"18", computeMedianRsiDirectionalVolatility, "  filter DAYS?? ", 1},
      {"24", computeWeightedDirection, "ENTER # DAYS? ", 1},
      {"21", computeVolumeDivergence, "NO. OF DAYS FOR INDEX :? ", 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IndicatorRun r({closeOnly(5), closeOnly(6)}, {"3"});
    r.run(c.compute);
    ASSERT_EQ(r.presenter.asked.size(), 1u);
    EXPECT_EQ(r.presenter.asked[0].row, c.row);
    EXPECT_EQ(r.presenter.asked[0].text, c.prompt);
    EXPECT_TRUE(r.screenBlank());
  }
}

// ---------------------------------------------------------------- values

struct ValueCase {
  const char* name;
  void (*compute)(Session&);
  std::vector<DayValues> days;
  std::vector<std::string> answers;
  std::vector<float> expected;  // days 1..DayCount
  // Without a value, row 0 stays as the fresh table has it. It matters where day 1 is compared
  // with the day before: a close of 10 there turns day 1 of the divergence data from a rise into a
  // fall.
  std::optional<DayValues> row0 = std::nullopt;
};

// The close is held at 5 on purpose: if the closes were read instead of the mid prices, the line
// would be 0, 0, 0 and not -2, 1, 1.
DayValues midOnly(float mid) { return {mid + 0.5f, mid - 0.5f, 5.0f, 0.0f, 0.0f}; }
// All issues go into the advances, so totalIssues equals the argument, while prices stay level and
// cannot add to the result.
DayValues breadthOnly(float totalIssues) { return {6.0f, 4.0f, 5.0f, totalIssues, 0.0f}; }

// Median RSI data: rising mid prices with ranges 2 and 4, a fall, a rise with
// range 1 (the up series restarts), a rise with no range, a level day.
const std::vector<DayValues> kMidRuns = {
    {11, 9, 10}, {12.5f, 10.5f, 11}, {14, 10, 12}, {13, 9, 11}, {12, 11, 11.5f}, {12, 12, 12}, {12, 12, 12}};

// Weighted direction data: ranges 2, 2, 4, 2; closes 9, 11, 12, 10.
const std::vector<DayValues> kDirection = {{10, 8, 9}, {12, 10, 11}, {13, 9, 12}, {12, 10, 10}};

// Volume divergence data: typical prices 9, 9, 7; an up close, an equal close, a down close.
const std::vector<DayValues> kDivergence = {{12, 6, 9, 60, 40}, {12, 6, 9, 50, 30}, {12, 3, 6, 10, 30}};

// The weights named below follow 2 / (N + 1): N = 3 gives 0.5, N = 1 gives 1, an empty answer or 0
// gives 2, and N = -1 would divide by zero, so it has no weight.
std::vector<ValueCase> valueCases() {
  // Weighted direction smooths the range too: with N = 3 it is 2, then 0.5 x 4 + 0.5 x 2 = 3, then
  // 2.5, so day 4 adds 0.5 x (10 - 12) / 2.5 = -0.4 to half of day 3. In volume divergence a
  // changed close moves the balance by weight x issues without decay: day 1 adds 0.5 x 100 = 50,
  // day 3 takes 0.5 x 40 from 25 and leaves 5. Only the equal close on day 2 halves it.
  return {
      // Triple exponential. With N = 1 the weight is 1, so each value is the
      // day's logarithm minus the day before's, and day 1 is measured from day 3.
      {"trix flat closes", computeTripleExponential, {closeOnly(50), closeOnly(50), closeOnly(50), closeOnly(50)},
       {"5", "C"}, {0, 0, 0, 0}},
      {"trix N=1 seeded from day 3", computeTripleExponential,
       {closeOnly(1), closeOnly(e1), closeOnly(e2), closeOnly(e3)}, {"1", "c"}, {-2, 1, 1, 1}},
      // Weight 2: every stage doubles the step, 2, then 4, then 8.
      {"trix N=0 over-shoots", computeTripleExponential, {closeOnly(1), closeOnly(1), closeOnly(1), closeOnly(e1)},
       {"", "C"}, {0, 0, 0, 8}},
      {"trix zero close carries, smoothers skip it", computeTripleExponential,
       {closeOnly(1), closeOnly(e1), closeOnly(e2), closeOnly(0), closeOnly(e3)}, {"1", "C"}, {-2, 1, 1, 1, 1}},
      {"trix two days seed from day 1", computeTripleExponential, {closeOnly(1), closeOnly(e1)}, {"1", "C"}, {0, 1}},
      {"trix N=-1 has no weight", computeTripleExponential, {closeOnly(1), closeOnly(e1), closeOnly(e2)},
       {"-1", "C"}, {0, 0, 0}},
      {"trix m is the mid price", computeTripleExponential, {midOnly(1), midOnly(e1), midOnly(e2)}, {"1", "m"},
       {-2, 1, 1}},
      {"trix b is totalIssues + 3000", computeTripleExponential,
       {breadthOnly(0), breadthOnly(1000), breadthOnly(1000)}, {"1", "b"},
       {std::log(3000.0f) - std::log(4000.0f), std::log(4000.0f) - std::log(3000.0f), 0}},

      // Median RSI, weight 0.5: w / r1 = 0.25, then 0.5 x 0.25 + 0.5 / 4.
      {"median rsi N=3", computeMedianRsiDirectionalVolatility, kMidRuns, {"3"}, {0, 0.25f, 0.25f, 0, 0.5f, 0.5f, 0}},
      {"median rsi N=0 weight 2", computeMedianRsiDirectionalVolatility, kMidRuns, {""}, {0, 1, -0.5f, 0, 2, 2, 0}},
      {"median rsi N=-1", computeMedianRsiDirectionalVolatility, kMidRuns, {"-1"}, {0, 0, 0, 0, 0, 0, 0}},

      // Weighted direction, weight 0.5: day 1 is (11 - 9) / 2; day 2 repeats it.
      {"weighted direction N=3", computeWeightedDirection, kDirection, {"3"},
       {1, 1, 0.5f / 3.0f + 0.5f, -0.4f + (0.5f / 3.0f + 0.5f) * 0.5f}},
      {"weighted direction N=0", computeWeightedDirection, kDirection, {"0"}, {1, 1, -2.0f / 3.0f, 2 + 2.0f / 3.0f}},
      {"weighted direction zero-range second day", computeWeightedDirection,
       {{10, 8, 9}, {11, 11, 11}, {13, 9, 12}}, {"3"}, {0, 0, 0.25f}},
      {"weighted direction one day", computeWeightedDirection, {{10, 8, 9}}, {"3"}, {0}},
      {"weighted direction N=-1 carries day 1", computeWeightedDirection, kDirection, {"-1"}, {1, 1, 1, 1}},

      // Volume divergence, weight 0.5: balance 50, 25 (decays on the equal
      // close), 5; smoothed price 4.5, 6.75, 6.875.
      {"volume divergence N=3", computeVolumeDivergence, kDivergence, {"3"},
       {50.0f / 4.5f, 25.0f / 6.75f, 5.0f / 6.875f}},
      {"volume divergence row 0 holds a higher close", computeVolumeDivergence, kDivergence, {"3"},
       {-50.0f / 4.5f, -25.0f / 6.75f, -45.0f / 6.875f}, DayValues{10, 10, 10, 0, 0}},
      {"volume divergence zero prices so far", computeVolumeDivergence,
       {{0, 0, 0, 60, 40}, {0, 0, 0, 50, 30}, {12, 6, 9, 60, 40}}, {"1"}, {0, 0, 100.0f / 9.0f}},
      {"volume divergence N=-1", computeVolumeDivergence, kDivergence, {"-1"}, {0, 0, 0}},
  };
}

TEST(SmoothedValues, HandCheckedCases) {
  for (const ValueCase& c : valueCases()) {
    SCOPED_TRACE(c.name);
    IndicatorRun r(c.days, c.answers, c.row0);
    // Copied before the run, so that the soundness check can show the computation left the day
    // table alone.
    const DayTable before = r.session.days;
    r.run(c.compute);
    // expectDays walks the expected list only, so a list that is too short would leave the last
    // days unchecked.
    ASSERT_EQ(c.expected.size(), c.days.size());
    expectDays(r, 1, c.expected);
    expectSoundResult(r, before, c.name);
  }
}

TEST(SmoothedValues, MedianRsiKeepsTheUpSeriesOnRisingDaysOnly) {
  IndicatorRun r(kMidRuns, {"3"});
  r.run(computeMedianRsiDirectionalVolatility);
  // Slots 1 to 7, one for each day of kMidRuns. Day 4 falls and resets the series to 0, day 5
  // restarts it at 0.5 / 1, day 6 has no range and carries 0.5, and the level day 7 resets it
  // again.
  const std::vector<float> up(r.session.workSeriesB.begin() + 1, r.session.workSeriesB.begin() + 8);
  expectSeries(up, {0, 0.25f, 0.25f, 0, 0.5f, 0.5f, 0});
}

TEST(SmoothedValues, VolumeDivergenceLeavesPriceAndBalanceInTheirSeries) {
  IndicatorRun r(kDivergence, {"3"});
  r.run(computeVolumeDivergence);
  // These are the divisors and, below, the dividends of the N = 3 case: day 2 shows 25 / 6.75.
  expectSeries({r.session.upperEnvelope[1], r.session.upperEnvelope[2], r.session.upperEnvelope[3]},
               {4.5f, 6.75f, 6.875f});
  expectSeries({r.session.workSeriesA[1], r.session.workSeriesA[2], r.session.workSeriesA[3]}, {50, 25, 5});
}

TEST(SmoothedValues, TripleExponentialDayOneIsNotZeroWhenDayThreeDiffers) {
  IndicatorRun r({closeOnly(100), closeOnly(100), closeOnly(110), closeOnly(110)}, {"4", "C"});
  r.run(computeTripleExponential);
  EXPECT_NE(r[1], 0.0f);
  // Weight 0.4 passes through three stages, so day 1 is about 0.4 x 0.4 x 0.4 x ln(100 / 110) =
  // -0.006. A seed taken from day 1 itself would give 0.
  EXPECT_LT(r[1], 0.0f);  // day 1 lies below the seed
}

TEST(SmoothedValues, TripleExponentialBreadthRunsTwiceAlike) {
  const std::vector<DayValues> days = longHistory(40);
  IndicatorRun first(days, {"9", "B"});
  first.run(computeTripleExponential);
  IndicatorRun second(days, {"9", "B"});
  second.run(computeTripleExponential);
  // The first run has used up both answers, so the second one on the same session needs new ones.
  // It would differ if the earlier run had left anything behind in the day table.
  second.keys.typeLine("9");
  second.keys.typeLine("b");
  second.run(computeTripleExponential);
  EXPECT_EQ(first.days(1, 40), second.days(1, 40));
  // Element 6 is day 7, kept in row 7. The 3000 added to breadth before the logarithm must not be
  // stored there, or a repeated run would add it again.
  EXPECT_EQ(second.session.days.rows[7].totalIssues, days[6].advances + days[6].declines);
}

// ---------------------------------------------------------------- hostile answers

TEST(SmoothedHostile, EveryDayCountGivesASoundSeries) {
  // Triple exponential asks for the day count first, so its source letter belongs in the answers
  // after the count; placed before, it would be read as the count. Each entry runs 18 day counts
  // on 4 tables, 72 runs in all.
  const HostileCase cases[] = {
      {"22 close", computeTripleExponential, {}, {"C"}},
      {"22 breadth", computeTripleExponential, {}, {"B"}},
      {"18", computeMedianRsiDirectionalVolatility, {}, {}},
      {"24", computeWeightedDirection, {}, {}},
      {"21", computeVolumeDivergence, {}, {}},
  };
  for (const auto& c : cases) expectSoundForHostileCounts(c);
}

}  // namespace
}  // namespace qv::test::scripted
