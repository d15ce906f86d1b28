// Directional movement indicators 7 and 13: hand-checked series, the inside
// day that 13 carries over exactly, day counts of 0, 1 and -1, and sound
// results under hostile answers.
#include <gtest/gtest.h>

#include "indicators/indicators.h"
#include "price_day_fixture.h"

namespace qv::test {
namespace {

// Day 1 closes 1 above its mid price. Day 2 repeats day 1 (movement
// close - mid = 1); day 3 moves everything up by 1 and closes 1 above its mid
// (movement 2); day 4 has a falling high and a rising low and closes 1 below
// its mid, 2 below the close before (movement -2 - 1 - 2 = -5).
const std::vector<PriceDay> kMovementDays = {{12, 8, 11, 0, 0}, {12, 8, 11, 0, 0}, {13, 9, 12, 0, 0}, {12, 10, 10, 0, 0}};

// Day 2 is an inside day; day 3's high rises by 2 while its low rises too
// (up 2, down 0, q = 2 + close - mid = 3) on 10 issues; day 4's low falls by 3
// with the high below day 3's (q = -10 + 8 - 3 = -5) on 20 issues; day 5 is
// inside day 4.
const std::vector<PriceDay> kBreadthMoveDays = {
    {12, 8, 11, 10, 0}, {12, 9, 10, 10, 0}, {14, 10, 13, 6, 4}, {13, 7, 8, 15, 5}, {12, 8, 10, 15, 5}};

const std::vector<SeriesCase>& seriesCases() {
  static const std::vector<SeriesCase> cases = {
      // Indicator 7: with N = 1 each day is its own movement.
      {"adv_dir_n1_each_movement", computeAdvanceDirectionalMovement, kMovementDays, {"1"}, {1, 1, 2, -5}},
      {"adv_dir_n3", computeAdvanceDirectionalMovement, kMovementDays, {"3"}, {1, 1, 1.5f, -1.75f}},
      // N = 0: a = 2, twice the movement less the value before.
      {"adv_dir_empty_count", computeAdvanceDirectionalMovement, kMovementDays, {""}, {1, 1, 3, -13}},
      {"adv_dir_minus_one_keeps_seed", computeAdvanceDirectionalMovement, kMovementDays, {"-1"}, {1, 1, 1, 1}},

      // Indicator 13: inside days repeat the value before exactly, whatever N is.
      {"dir_breadth_n1", computeDirectionalBreadthOscillator, kBreadthMoveDays, {"1"}, {1, 1, 30, -100, -100}},
      {"dir_breadth_empty_count", computeDirectionalBreadthOscillator, kBreadthMoveDays, {""}, {1, 1, 59, -259, -259}},
      {"dir_breadth_n3", computeDirectionalBreadthOscillator, kBreadthMoveDays, {"3"}, {1, 1, 15.5f, -42.25f, -42.25f}},
      {"dir_breadth_flat_days", computeDirectionalBreadthOscillator, repeated(4, {10, 10, 10, 5, 5}), {"3"},
       {0, 0, 0, 0}},
      {"dir_breadth_minus_one_keeps_seed", computeDirectionalBreadthOscillator, kBreadthMoveDays, {"-1"},
       {1, 1, 1, 1, 1}},
  };
  return cases;
}

class DirectionalSeries : public testing::TestWithParam<SeriesCase> {};
TEST_P(DirectionalSeries, MatchesHandCheckedValues) { expectCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Cases, DirectionalSeries, testing::ValuesIn(seriesCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DirectionalQuestions, PromptsAndScreens) {
  {
    IndicatorRun r({"3"});
    setDays(r.session(), kMovementDays);
    ASSERT_TRUE(r.run(computeAdvanceDirectionalMovement));
    ASSERT_EQ(r.questions().size(), 1u);
    EXPECT_TRUE(r.questions()[0].blankBut(23));
    expectQuestion(r.questions()[0], 23, 10, "NO DAYS FOR INDEX?");
    EXPECT_TRUE(r.screenNow().blank());
  }
  {
    IndicatorRun r({"3"});
    setDays(r.session(), kBreadthMoveDays);
    ASSERT_TRUE(r.run(computeDirectionalBreadthOscillator));
    ASSERT_EQ(r.questions().size(), 1u);
    expectQuestion(r.questions()[0], 1, 1, " NO DAYS LENGTH?:");
  }
}

TEST(DirectionalHostileAnswers, StaySound) {
  for (int n : {3, 500}) {
    const std::vector<PriceDay> days = roughDays(n);
    for (const std::string& h : hostileDayCounts()) {
      expectSoundRun(computeAdvanceDirectionalMovement, {h}, days);
      expectSoundRun(computeDirectionalBreadthOscillator, {h}, days);
    }
    expectSoundRun(computeAdvanceDirectionalMovement, {"-0.999"}, days);
    expectSoundRun(computeDirectionalBreadthOscillator, {"-0.999"}, days);
  }
}

}  // namespace
}  // namespace qv::test
