// The window statistics indicators: inside-outside day (23), the commodity
// channel index (26) and volume/breadth TRIN (16) - dialogues, hand-checked
// windows, inside-day copying, fractional day counts and hostile answers.
#include <gtest/gtest.h>

#include <cmath>

#include "indicators/indicators.h"
#include "tests/indicators/scripted_indicator.h"

namespace qv::test::scripted {
namespace {

const float kRoot = 1.0f / std::sqrt(2.0f);  // (3 - 2) / root of 2, and so on

DayValues closeOnly(float close) { return {close + 1.0f, close - 1.0f, close, 0.0f, 0.0f}; }
std::vector<DayValues> closes(const std::vector<float>& c) {
  std::vector<DayValues> v;
  for (float x : c) v.push_back(closeOnly(x));
  return v;
}
// A day of the inside-outside tests: its high and low, 100 issues traded.
DayValues range(float high, float low) { return {high, low, (high + low) * 0.5f, 60.0f, 40.0f}; }

TEST(WindowStatisticsDialogue, PromptsAndScreen) {
  struct Case {
    void (*compute)(Session&);
    const char* prompt;
    bool clears;
  };
  const Case cases[] = {
      {computeInsideOutsideDay, "ENTER # DAYS? ", true},
      {computeCci, "HOW MANY CCI DAYS:? ", true},
      {computeVolumeBreadthTrin, " NO DAYS FOR INDEX:? ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    IndicatorRun r(closes({1, 2, 3, 4}), {"2"});
    r.run(c.compute);
    ASSERT_EQ(r.presenter.asked.size(), 1u);
    EXPECT_EQ(r.presenter.asked[0].row, 1);
    EXPECT_EQ(r.presenter.asked[0].text, c.prompt);
    EXPECT_EQ(r.screenBlank(), c.clears);
    if (!c.clears) {
      EXPECT_EQ(r.row(1).substr(0, 22), std::string(c.prompt) + "2");
    }
  }
}

struct ValueCase {
  const char* name;
  void (*compute)(Session&);
  std::vector<DayValues> days;
  std::string n;
  std::vector<float> expected;  // days 1..DayCount
  std::optional<DayValues> row0 = std::nullopt;
};

// N = 0: a higher high, another, an inside day, a low that falls further than the high rises.
const std::vector<DayValues> kOneDayMoves = {range(10, 8), range(12, 9), range(11, 10), range(11.5f, 5)};
// N = 1: an inside day before the last day, and an inside last day.
const std::vector<DayValues> kInsideDays = {range(10, 8), range(12, 9), range(11, 10), range(13, 9.5f),
                                            range(12, 10)};
// A high and low that never move against row 0: the index is A / D.
const DayValues kLevel{10, 8, 9, 0, 0};
std::vector<DayValues> levelDays() {
  return {{10, 8, 9, 300, 100}, {10, 8, 9, 100, 100}, {10, 8, 9, 200, 100}, {10, 8, 9, 100, 300}};
}
// TRIN with N = 0: rise 2 (falls 0 -> 1), then rise 0 (-> 1) with fall 3.
const std::vector<DayValues> kTrinDays = {{10, 8, 9, 300, 100}, {12, 9, 10, 200, 100}, {11, 6, 7, 100, 200}};

std::vector<ValueCase> valueCases() {
  const float x77 = 100.0f - 100.0f / (20.0f / 6.0f + 1.0f);
  return {
      // Inside-outside day. A window whose down sum is zero gives 100, so
      // each day blends 0.67 of the day before with 33.
      {"inside-outside N=0", computeInsideOutsideDay, kOneDayMoves, "0", {33, 55.11f, 36.9237f, 24.738879f}},
      // N = 0.4: the counters 1.4, 2.4, 3.4 round to the days of N = 0, and
      // 4.4 passes the last day, which is not computed.
      {"inside-outside N=0.4", computeInsideOutsideDay, kOneDayMoves, "0.4", {33, 55.11f, 36.9237f, 0}},
      // Row 0 is a real day whose range holds day 1: day 1 is an inside day.
      {"inside-outside row 0 makes day 1 inside", computeInsideOutsideDay, kOneDayMoves, "0",
       {0, 33, 22.11f, 14.8137f}, range(20, 0)},
      {"inside-outside N=1 inside days", computeInsideOutsideDay, kInsideDays, "1", {0, 33, 33, 55.11f, 69.9237f}},
      // Day 3's high does not rise, but the rise of day 2 is still the up
      // move, larger than day 3's fall of the low: the up sum grows.
      {"inside-outside up move kept in the window", computeInsideOutsideDay,
       {range(10, 5), range(15, 5), range(14, 3)}, "1", {0, 33, 55.11f}},
      // Day 1 has no range (divides by 1): up 2 x 10 issues against down (6 / 7) x 7.
      {"inside-outside zero range", computeInsideOutsideDay, {{12, 12, 12, 10, 0}, {11, 4, 5, 7, 0}}, "1",
       {0, 0.33f * x77}, DayValues{10, 8, 9, 0, 0}},
      {"inside-outside flat days are inside days", computeInsideOutsideDay, {kLevel, kLevel, kLevel, kLevel}, "2",
       {0, 0, 0, 0}, kLevel},

      // CCI: mean and root of the N closes ending at the day; days 1..N show day N + 1.
      {"cci N=3", computeCci, closes({1, 2, 3, 4, 2}), "3", {kRoot, kRoot, kRoot, kRoot, -kRoot}},
      // Day 4's window holds two equal closes: no result, it carries day 3.
      {"cci N=2 up, down and level", computeCci, closes({1, 3, 2, 2, 5}), "2", {-kRoot, -kRoot, -kRoot, -kRoot, kRoot}},
      {"cci N=1 every root is zero", computeCci, closes({1, 2, 3}), "1", {0, 0, 0}},
      {"cci N=0 mean of no closes", computeCci, closes({1, 2, 3}), "0", {0, 0, 0}},
      // N = 2.5: day i's window is the two closes from day i - 2, over 2.5;
      // the fill covers days 1 and 2 from day 4, day 3 keeps its value.
      {"cci N=2.5", computeCci, closes({1, 2, 3, 4, 5, 6}), "2.5",
       {2, 2, 1.8f / std::sqrt(0.68f), 2, 2.2f / std::sqrt(1.48f), 2.4f / std::sqrt(2.12f)}},

      // TRIN: (A / D) / (U / V); day 1 is overwritten by day 2.
      {"trin N=0", computeVolumeBreadthTrin, kTrinDays, "0", {1, 1, 1.5f}},
      {"trin zero declines carry", computeVolumeBreadthTrin,
       {{10, 8, 9, 300, 100}, {12, 9, 10, 200, 100}, {11, 6, 7, 100, 0}}, "0", {1, 1, 1}},
      // N = 1: two days each, 400 / 200, 300 / 200, 300 / 400; days 1 and 2 from day 3.
      {"trin N=1 level prices give A/D", computeVolumeBreadthTrin, levelDays(), "1", {1.5f, 1.5f, 1.5f, 0.75f}, kLevel},
      // N = 0.6: day r's window is the single day r - 1.
      {"trin N=0.6", computeVolumeBreadthTrin, levelDays(), "0.6", {1, 3, 1, 2}, kLevel},
  };
}

TEST(WindowStatisticsValues, HandCheckedCases) {
  for (const ValueCase& c : valueCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.expected.size(), c.days.size());
    IndicatorRun r(c.days, {c.n}, c.row0);
    const DayTable before = r.session.days;
    r.run(c.compute);
    expectDays(r, 1, c.expected, 1e-4f);
    expectSoundResult(r, before, c.name);
  }
}

TEST(WindowStatisticsValues, CciKeepsTheWindowMean) {
  IndicatorRun r(closes({1, 2, 3, 4, 2}), {"3"});
  r.run(computeCci);
  EXPECT_FLOAT_EQ(r.session.workSeriesB[3], 2.0f);
  EXPECT_FLOAT_EQ(r.session.workSeriesB[4], 3.0f);
  EXPECT_FLOAT_EQ(r.session.workSeriesB[5], 3.0f);
}

// Only TRIN's first computed day reaches row 0, and the fill overwrites it.
TEST(WindowStatisticsValues, TrinIgnoresRowZero) {
  const auto days = longHistory(30);
  IndicatorRun plain(days, {"4"});
  plain.run(computeVolumeBreadthTrin);
  IndicatorRun windowed(days, {"4"}, DayValues{400, 1, 300, 900, 1});
  windowed.run(computeVolumeBreadthTrin);
  EXPECT_EQ(plain.days(1, 30), windowed.days(1, 30));
}

TEST(WindowStatisticsHostile, EveryDayCountGivesASoundSeries) {
  const HostileCase cases[] = {
      {"23", computeInsideOutsideDay, {}, {}},
      {"26", computeCci, {}, {}},
      {"16", computeVolumeBreadthTrin, {}, {}},
  };
  for (const auto& c : cases) expectSoundForHostileCounts(c);
}

}  // namespace
}  // namespace qv::test::scripted
