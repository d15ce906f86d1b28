// The band-pass filter: the design's weights and its refusals, the window
// positions and flat end of the application, and the dialogue with its
// re-asked weight count, "Y"-only repeat and hostile answers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/number_format.h"
#include "filter/band_pass_application.h"
#include "filter/band_pass_design.h"
#include "filter/band_pass_filter.h"
#include "support/recording_session.h"

namespace qv::test {
namespace {

// The worked three-weight design: weekly data, cycles of 1, 0.5, 0.1 and 0.05 years.
BandPassDesign weeklyExample(float weightCount = 3) { return {weightCount, 1.0f, 0.5f, 0.1f, 0.05f, 52.0f}; }
// A daily design with a narrower band.
BandPassDesign dailyExample(float weightCount) { return {weightCount, 0.25f, 0.15f, 0.05f, 0.03f, 356.0f}; }

FilterWeights weightsOf(const BandPassDesign& d) {
  const auto w = designBandPass(d);
  EXPECT_TRUE(w.has_value());
  return w.value_or(FilterWeights{});
}

DayTable tableOf(const std::vector<float>& closes) {
  DayTable t;
  t.dayCount = static_cast<int>(closes.size());
  for (size_t d = 0; d < closes.size(); ++d) {
    DayRow& r = t.rows[d + 1];
    r.close = closes[d];
    r.high = closes[d] + 1.0f;
    r.low = closes[d] - 1.0f;
    deriveDayFields(r);
  }
  return t;
}

std::vector<float> closesOf(int count, float first, float step) {
  std::vector<float> v;
  for (int d = 0; d < count; ++d) v.push_back(first + step * static_cast<float>(d));
  return v;
}

// Varied closes: a slow swing, a fast one and a trend.
std::vector<float> variedCloses(int count) {
  std::vector<float> v;
  for (int d = 1; d <= count; ++d) {
    const float t = static_cast<float>(d);
    v.push_back(200.0f + 0.1f * t + 15.0f * std::sin(t * 0.07f) + 4.0f * std::sin(t * 0.9f));
  }
  return v;
}

// ---------------------------------------------------------------- design

TEST(BandPassDesign, WorkedThreeWeightExample) {
  const FilterWeights w = weightsOf(weeklyExample());
  ASSERT_EQ(w.count, 3);
  EXPECT_NEAR(w[1], -0.2119531f, 1e-7f);
  EXPECT_NEAR(w[2], 0.4239063f, 1e-7f);
  EXPECT_NEAR(w[3], -0.2119531f, 1e-7f);
  const float factor = errorFactor(3, angularFrequency(1.0f), angularFrequency(0.5f), 52.0f);
  EXPECT_EQ(formatNumber(factor), " 980.1769 ");
}

TEST(BandPassDesign, WeightCountsAskedAgainAndTheWeightsTheOthersMake) {
  constexpr int kAskedAgain = -1;
  const struct {
    float answer;
    int weights;
  } cases[] = {{1, 1},     {3, 3},         {5, 5},         {49, 49},          {0, kAskedAgain},   {4, kAskedAgain},
               {50, kAskedAgain}, {-4, kAskedAgain}, {1E30f, kAskedAgain}, {-1E30f, kAskedAgain},
               // Only whole steps of M = NW x 0.5 - 0.5 count; at most 49 fit.
               {2.5f, 1},  {1.5f, 1},      {2.999f, 1},    {3.0001f, 3},      {7.9f, 7},          {48.5f, 47},
               {49.5f, 49}, {51, 49},      {101, 49},      {9999999, 49},
               // Below 1 there is no centre weight.
               {0.5f, 0},  {-1, 0},        {-3, 0},        {-2.5f, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(asksWeightCountAgain(c.answer), c.weights == kAskedAgain) << c.answer;
    if (c.weights != kAskedAgain) {
      EXPECT_EQ(weightsFor(c.answer), c.weights) << c.answer;
    }
  }
}

TEST(BandPassDesign, DataSpacing) {
  const struct {
    float answer, periods;
  } cases[] = {{1, 12}, {2, 52}, {3, 356}, {4, 4}, {0, 0}, {2.5f, 2.5f}, {-7, -7}, {250, 250}};
  for (const auto& c : cases) EXPECT_EQ(periodsPerYearFor(c.answer), c.periods) << c.answer;
}

TEST(BandPassDesign, AnswersWithoutAResultGiveNoWeights) {
  const struct {
    const char* what;
    BandPassDesign d;
  } cases[] = {
      {"low cut-off 0", {3, 0.0f, 0.5f, 0.1f, 0.05f, 52.0f}},
      {"low roll-off 0", {3, 1.0f, 0.0f, 0.1f, 0.05f, 52.0f}},
      {"high roll-off 0", {21, 1.0f, 0.5f, 0.0f, 0.05f, 52.0f}},
      {"high cut-off 0", {21, 1.0f, 0.5f, 0.1f, 0.0f, 52.0f}},
      {"spacing 0", {5, 1.0f, 0.5f, 0.1f, 0.05f, 0.0f}},
      {"low cut-off equals low roll-off", {5, 0.5f, 0.5f, 0.1f, 0.05f, 52.0f}},
      {"high roll-off equals high cut-off", {5, 1.0f, 0.5f, 0.1f, 0.1f, 52.0f}},
      {"frequency beyond the float range", {5, 1E-38f, 0.5f, 0.1f, 0.05f, 52.0f}},
      {"sampling rate beyond the float range", {5, 1.0f, 0.5f, 0.1f, 0.05f, 1E38f}},
      {"single weight, cycle 0", {1, 0.0f, 0.5f, 0.1f, 0.05f, 52.0f}},
      {"count below 1", {-3, 1.0f, 0.5f, 0.1f, 0.05f, 52.0f}},
      {"count of a half", {0.5f, 1.0f, 0.5f, 0.1f, 0.05f, 52.0f}},
  };
  for (const auto& c : cases) EXPECT_FALSE(designBandPass(c.d).has_value()) << c.what;
}

TEST(BandPassDesign, SingleWeightIsZero) {
  // One weight minus its own mean; no transition band enters it, so equal edges are fine.
  for (const BandPassDesign& d : {weeklyExample(1), BandPassDesign{1, 0.5f, 0.5f, 0.1f, 0.1f, 12.0f}}) {
    const FilterWeights w = weightsOf(d);
    EXPECT_EQ(w.count, 1);
    EXPECT_EQ(w[1], 0.0f);
  }
}

TEST(BandPassDesign, SymmetricAndAddingUpToZero) {
  for (const BandPassDesign& d : {weeklyExample(5), weeklyExample(21), dailyExample(49), dailyExample(9),
                                  BandPassDesign{15, 2.0f, 1.0f, 0.25f, 0.2f, 4.0f},
                                  BandPassDesign{7, -1.0f, 0.5f, 0.1f, -0.05f, -52.0f}}) {
    const FilterWeights w = weightsOf(d);
    const int m = w.halfWidth();
    float sum = 0.0f, largest = 0.0f;
    for (int j = 1; j <= w.count; ++j) {
      sum = sum + w[j];
      largest = std::max(largest, std::abs(w[j]));
      EXPECT_EQ(w[j], w[w.count + 1 - j]) << "count " << w.count << " position " << j;
    }
    EXPECT_GT(largest, 0.0f);
    EXPECT_NEAR(sum, 0.0f, largest * 1e-5f) << "count " << w.count;
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_GT(m, 0);
  }
}

TEST(BandPassDesign, EachSideValueSitsItsOwnDistanceFromTheCentre) {
  // The side value for distance n does not depend on the length, and the
  // mean taken out shifts every weight alike, so the step from the centre to
  // the weight n places away is the same for every length that reaches n.
  const FilterWeights three = weightsOf(weeklyExample(3));
  const FilterWeights five = weightsOf(weeklyExample(5));
  for (int nw : {5, 21, 49}) {
    const FilterWeights w = weightsOf(weeklyExample(nw));
    const int c = w.halfWidth() + 1;
    EXPECT_NEAR(w[c] - w[c - 1], three[2] - three[1], 1e-5f) << nw;
    EXPECT_NEAR(w[c] - w[c - 2], five[3] - five[1], 1e-5f) << nw;
  }
  EXPECT_NEAR(three[2] - three[1], 0.6358594f, 1e-6f);
}

// ---------------------------------------------------------------- application

TEST(BandPassApplication, LevelAndSteadilyRisingClosesFilterToZero) {
  const struct {
    const char* what;
    std::vector<float> closes;
  } series[] = {{"level", closesOf(120, 250.0f, 0.0f)},
                {"rising", closesOf(120, 100.0f, 2.5f)},
                {"falling", closesOf(120, 400.0f, -1.25f)}};
  for (const BandPassDesign& d : {weeklyExample(3), weeklyExample(21), dailyExample(49)}) {
    const FilterWeights w = weightsOf(d);
    for (const auto& c : series) {
      Series out{};
      applyBandPass(w, tableOf(c.closes), out);
      for (int day = w.halfWidth() + 1; day <= 120; ++day)
        ASSERT_NEAR(out[static_cast<size_t>(day)], 0.0f, 2e-3f) << c.what << " count " << w.count << " day " << day;
    }
  }
}

// One close of 1 among zeros shows where each window centres: the day at
// distance t from it receives the weight t places from the centre.
TEST(BandPassApplication, WindowCentresAndFlatEndOf400DaysAnd21Weights) {
  const FilterWeights w = weightsOf(dailyExample(21));
  const struct {
    int impulseDay;
  } cases[] = {{1}, {11}, {200}, {385}, {400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.impulseDay);
    std::vector<float> closes(400, 0.0f);
    closes[static_cast<size_t>(c.impulseDay - 1)] = 1.0f;
    Series out{};
    for (int d = 1; d <= 10; ++d) out[static_cast<size_t>(d)] = 7.0f;  // what the series held before
    applyBandPass(w, tableOf(closes), out);

    for (int d = 1; d <= 10; ++d) EXPECT_EQ(out[static_cast<size_t>(d)], 7.0f) << "day " << d;
    for (int d = 11; d <= 381; ++d) {
      const int t = d - c.impulseDay;
      const float expected = std::abs(t) <= 10 ? w[11 + t] : 0.0f;
      ASSERT_EQ(out[static_cast<size_t>(d)], expected) << "day " << d;
    }
    for (int d = 382; d <= 400; ++d) ASSERT_EQ(out[static_cast<size_t>(d)], out[381]) << "day " << d;
    EXPECT_EQ(out[0], 0.0f);
  }
}

TEST(BandPassApplication, FewerDaysThanWeightsLeaveTheSeriesAsItWas) {
  const FilterWeights w = weightsOf(weeklyExample(21));
  for (int days = 0; days < 21; ++days) {
    Series out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(i) * 0.5f;
    const Series before = out;
    applyBandPass(w, tableOf(variedCloses(days)), out);
    EXPECT_EQ(out, before) << days << " days";
  }
}

TEST(BandPassApplication, AsManyDaysAsWeights) {
  // One window, centred on day M + 1 = 3; the flat end then runs from day 3
  // and holds day 2, which no window reaches.
  const FilterWeights w = weightsOf(weeklyExample(5));
  Series out{};
  out[2] = 9.0f;
  applyBandPass(w, tableOf({1, 2, 3, 4, 5}), out);
  EXPECT_EQ(out[1], 0.0f);
  for (int d = 2; d <= 5; ++d) EXPECT_EQ(out[static_cast<size_t>(d)], 9.0f) << d;
  EXPECT_EQ(out[6], 0.0f);

  // Three weights: the single window's centre (day 2) carries to day 3.
  const FilterWeights three = weightsOf(weeklyExample(3));
  Series s{};
  applyBandPass(three, tableOf({1, 2, 4}), s);
  const float centre = ((0.0f + 1.0f * three[1]) + 2.0f * three[2]) + 4.0f * three[3];
  EXPECT_EQ(s[2], centre);
  EXPECT_EQ(s[3], centre);
  EXPECT_EQ(s[1], 0.0f);
}

TEST(BandPassApplication, SumBeyondTheFloatRangeCarriesTheDayBefore) {
  // An earlier pass left day 6 near the top of the float range; this pass's
  // sum there passes it, so day 6 carries day 5.
  const FilterWeights w = weightsOf(weeklyExample(3));
  std::vector<float> closes = closesOf(12, 100.0f, 1.0f);
  closes[5] = 3E38f;
  Series out{};
  out[6] = 3E38f;
  applyBandPass(w, tableOf(closes), out);
  for (float v : out) ASSERT_TRUE(std::isfinite(v));
  EXPECT_LT(out[5], -1E37f);  // day 6's close with the outer weight: large but within range
  EXPECT_EQ(out[6], out[5]);
  EXPECT_LT(out[7], -1E37f);
}

// ---------------------------------------------------------------- dialogue

// Keeps the screen as it stood just before each clearing, so lines that a
// clear removes (the error factor) can be checked.
class ClearWatcher : public RecordingPresenter {
 public:
  void changed(const ScreenModel& m) override {
    TextScreen now = textOf(m);
    if (isBlank(now) && !isBlank(last_)) beforeClear.push_back(last_);
    last_ = std::move(now);
  }
  std::vector<TextScreen> beforeClear;

 private:
  static bool isBlank(const TextScreen& t) {
    for (const auto& r : t)
      if (r.find_first_not_of(' ') != std::string::npos) return false;
    return true;
  }
  TextScreen last_ = TextScreen(25, std::string(80, ' '));
};

struct FilterDialogue {
  FilterDialogue(const std::vector<float>& closes, const std::vector<std::string>& answers) : keys(answers) {
    session.days = tableOf(closes);
  }
  void run() { runDigitalFilters(session); }
  std::string row(int r, size_t question) const { return presenter.screens.at(question).at(static_cast<size_t>(r - 1)); }
  std::string prompt(size_t question) const {
    const auto [r, c] = presenter.cursors.at(question);
    return row(r, question).substr(0, static_cast<size_t>(c - 1));
  }
  int promptRow(size_t question) const { return presenter.cursors.at(question).first; }

  ScriptedKeys keys;
  ClearWatcher presenter;
  Screen screen{keys, presenter};
  Console console{screen};
  Session session{console};
};

const std::vector<std::string> kWorkedAnswers = {"3", "1", ".5", ".1", ".05", "2", "N"};

TEST(BandPassDialogue, QuestionsErrorFactorAndClearedEnd) {
  FilterDialogue f(variedCloses(30), kWorkedAnswers);
  f.run();
  ASSERT_EQ(f.presenter.screens.size(), 7u);
  const struct {
    const char* prompt;
    int row;
  } expected[] = {{"NO. FILTER WEIGHTS (MUST BE ODD):? ", 1},
                  {"LOW CUTOFF? ", 2},
                  {"LOW ROLLOFF:? ", 3},
                  {"HIGH ROLLOFF:? ", 4},
                  {"HIGH CUTOFF:? ", 5},
                  {" IS DATA: 1.MONTHLY   2.WEEKLY   3.DAILY  ?:? ", 7},
                  {"ADD ANOTHER SERIES?(Y/N):? ", 1}};
  for (size_t q = 0; q < 7; ++q) {
    EXPECT_EQ(f.prompt(q), expected[q].prompt) << q;
    EXPECT_EQ(f.promptRow(q), expected[q].row) << q;
  }
  EXPECT_EQ(f.row(6, 5).substr(0, 39), "CONVERT FREQUENCIES TO RADIANS PER YEAR");

  // The advice stays until the screen is cleared for the last question.
  ASSERT_GE(f.presenter.beforeClear.size(), 2u);
  const TextScreen& advice = f.presenter.beforeClear[0];
  EXPECT_EQ(advice[7], "ERROR FACTOR =  980.1769  300 = 5% ERROR, 500 = 2.5% ERROR, 700 = 1.5% ERROR.   ");
  EXPECT_EQ(advice[8].substr(0, 23), "MIN. ACCEPTABLE IS 500 ");
  EXPECT_EQ(f.row(1, 6).find("ADD ANOTHER"), 0u);
  EXPECT_EQ(f.row(2, 6), std::string(80, ' '));  // the advice was cleared

  for (int r = 1; r <= 25; ++r) EXPECT_EQ(textOf(f.screen.model())[static_cast<size_t>(r - 1)], std::string(80, ' '));

  // The series is the worked filter over the closes.
  Series expectedSeries{};
  applyBandPass(weightsOf(weeklyExample()), f.session.days, expectedSeries);
  EXPECT_EQ(f.session.indicatorSeries, expectedSeries);
  EXPECT_NE(f.session.indicatorSeries[10], 0.0f);
}

TEST(BandPassDialogue, OnlyEvenWeightCountsAreAskedAgainOnAClearedScreen) {
  // Even counts and 0 (the empty answer too), and numbers too large for a fraction.
  FilterDialogue f(variedCloses(30), {"4", "0", "", "-4", "1E30", "5", "1", ".5", ".1", ".05", "2", "N"});
  f.run();
  for (size_t q = 0; q < 6; ++q) {
    EXPECT_EQ(f.prompt(q), "NO. FILTER WEIGHTS (MUST BE ODD):? ") << q;
    EXPECT_EQ(f.promptRow(q), 1) << q;
    EXPECT_EQ(f.row(2, q), std::string(80, ' ')) << q;
  }
  EXPECT_EQ(f.prompt(6), "LOW CUTOFF? ");
  Series expected{};
  applyBandPass(weightsOf(weeklyExample(5)), f.session.days, expected);
  EXPECT_EQ(f.session.indicatorSeries, expected);
  EXPECT_EQ(f.keys.pending(), 0u);
}

TEST(BandPassDialogue, EveryOtherWeightCountIsTakenAndStaysInsideTheSeries) {
  // A count below 1 adds nothing, a fraction counts its whole steps, more
  // than 49 weights are 49; the error factor is the count as typed.
  const struct {
    const char* answer;
    float weightsLike;  // the odd count that makes the same series; 0: nothing added
    const char* errorFactor;
  } cases[] = {{"-3", 0, "-980.1769"}, {"0.5", 0, " 163.3628"}, {"1", 1, " 326.7256"}, {"2.5", 1, " 816.8141"},
               {"7.9", 7, " 2581.133"}, {"49", 49, " 16009.56"}, {"51", 49, " 16663.01"}};
  for (const auto& c : cases) {
    FilterDialogue f(variedCloses(60), {c.answer, "1", ".5", ".1", ".05", "2", "N"});
    f.run();
    EXPECT_EQ(f.prompt(1), "LOW CUTOFF? ") << c.answer << " is taken";
    ASSERT_FALSE(f.presenter.beforeClear.empty());
    EXPECT_EQ(f.presenter.beforeClear[0][7].substr(0, 25), std::string("ERROR FACTOR = ") + c.errorFactor + " ") << c.answer;
    Series expected{};
    if (c.weightsLike > 0) applyBandPass(weightsOf(weeklyExample(c.weightsLike)), f.session.days, expected);
    EXPECT_EQ(f.session.indicatorSeries, expected) << c.answer;
    EXPECT_EQ(f.keys.pending(), 0u) << c.answer;
  }
}

TEST(BandPassDialogue, OnlyCapitalYAddsAnotherSeries) {
  for (const char* answer : {"y", "N", "", "YES", " Y"}) {
    // " Y" reads as Y: leading spaces are not part of a text answer.
    const bool another = std::string(answer) == " Y";
    std::vector<std::string> answers = kWorkedAnswers;
    answers.back() = answer;
    if (another) answers.insert(answers.end(), kWorkedAnswers.begin(), kWorkedAnswers.end());
    FilterDialogue f(variedCloses(30), answers);
    f.run();
    EXPECT_EQ(f.presenter.screens.size(), another ? 14u : 7u) << answer;
    EXPECT_EQ(f.keys.pending(), 0u) << answer;
  }
}

TEST(BandPassDialogue, SecondSeriesAddsOntoTheFirst) {
  const std::vector<float> closes = variedCloses(400);
  FilterDialogue f(closes, {"21", "1", ".5", ".1", ".05", "2", "Y", "5", ".25", ".15", ".05", ".03", "3", "N"});
  f.run();
  ASSERT_EQ(f.presenter.screens.size(), 14u);
  EXPECT_EQ(f.prompt(7), "NO. FILTER WEIGHTS (MUST BE ODD):? ");
  EXPECT_EQ(f.promptRow(7), 1);

  Series first{}, second{};
  applyBandPass(weightsOf(weeklyExample(21)), f.session.days, first);
  applyBandPass(weightsOf(dailyExample(5)), f.session.days, second);
  const Series& sum = f.session.indicatorSeries;
  for (int d = 1; d <= 2; ++d) EXPECT_EQ(sum[static_cast<size_t>(d)], first[static_cast<size_t>(d)]) << d;
  for (int d = 3; d <= 397; ++d)
    ASSERT_NEAR(sum[static_cast<size_t>(d)], first[static_cast<size_t>(d)] + second[static_cast<size_t>(d)], 1e-3f) << d;
  // The first series' flat end (from day 381) is in the sum, then flattened again from day 397.
  EXPECT_NEAR(sum[385], first[381] + second[385], 1e-3f);
  for (int d = 398; d <= 400; ++d) EXPECT_EQ(sum[static_cast<size_t>(d)], sum[397]) << d;
}

TEST(BandPassDialogue, DesignWithoutAResultAddsNothing) {
  const struct {
    const char* what;
    std::vector<std::string> pass;
  } cases[] = {
      {"empty low cut-off", {"5", "", ".5", ".1", ".05", "2"}},
      {"empty spacing is P = 0", {"5", "1", ".5", ".1", ".05", ""}},
      {"equal low edges", {"5", ".5", ".5", ".1", ".05", "2"}},
      {"equal high edges", {"5", "1", ".5", ".1", ".1", "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Alone, and as a second pass after the worked design.
    std::vector<std::string> alone = c.pass;
    alone.push_back("N");
    FilterDialogue a(variedCloses(40), alone);
    a.run();
    EXPECT_EQ(a.session.indicatorSeries, Series{});

    std::vector<std::string> after = kWorkedAnswers;
    after.back() = "Y";
    after.insert(after.end(), c.pass.begin(), c.pass.end());
    after.push_back("N");
    FilterDialogue b(variedCloses(40), after);
    b.run();
    Series expected{};
    applyBandPass(weightsOf(weeklyExample()), b.session.days, expected);
    EXPECT_EQ(b.session.indicatorSeries, expected);
  }
}

TEST(BandPassDialogue, ErrorFactorWithoutAResultShowsZero) {
  FilterDialogue f(variedCloses(10), {"3", "0", ".5", ".1", ".05", "2", "N"});
  f.run();
  ASSERT_FALSE(f.presenter.beforeClear.empty());
  EXPECT_EQ(f.presenter.beforeClear[0][7].substr(0, 19), "ERROR FACTOR =  0  ");
}

// Odd answers to every question, on short and full tables, alone and after a
// sound first pass: every slot stays finite, slot 0 and the slots past the
// last day stay zero, and the day table is untouched.
TEST(BandPassDialogue, HostileAnswersStaySound) {
  const std::vector<std::vector<std::string>> cycles = {
      {"1", ".5", ".1", ".05"},    {"0", "0", "0", "0"},        {"-1", "-.5", "-.1", "-.05"},
      {"1E-38", ".5", ".1", ".05"}, {"1E38", "1E38", "1E-38", "1E-30"}, {".05", ".1", ".5", "1"},
      {"1", "1", "1", "1"},        {"1E-10", "2E-10", "3E-10", "4E-10"}};
  const std::vector<std::string> spacings = {"3", "0", "-1", "1E38", "1E-38", "4"};
  const std::vector<std::string> counts = {"1", "3", "5", "21", "49", "-3", "2.5", "51", "9999999"};
  std::vector<float> big = variedCloses(500);
  big[100] = 3E38f;
  big[300] = -3E38f;
  const std::vector<std::vector<float>> tables = {{}, {5}, variedCloses(3), variedCloses(20), variedCloses(48),
                                                  variedCloses(49), variedCloses(50), variedCloses(500), big};
  for (const auto& closes : tables) {
    for (const auto& n : counts) {
      for (const auto& cyc : cycles) {
        for (const auto& p : spacings) {
          std::vector<std::string> pass = {n};
          pass.insert(pass.end(), cyc.begin(), cyc.end());
          pass.push_back(p);
          std::vector<std::string> answers = {"49", "1", ".5", ".1", ".05", "3", "Y"};
          answers.insert(answers.end(), pass.begin(), pass.end());
          answers.push_back("N");
          FilterDialogue f(closes, answers);
          const DayTable before = f.session.days;
          f.run();
          const std::string what = "days " + std::to_string(closes.size()) + " n " + n + " cycles " + cyc[0] + " p " + p;
          const Series& s = f.session.indicatorSeries;
          for (size_t i = 0; i < s.size(); ++i) ASSERT_TRUE(std::isfinite(s[i])) << what << " slot " << i;
          ASSERT_EQ(s[0], 0.0f) << what;
          for (size_t i = closes.size() + 1; i < s.size(); ++i) ASSERT_EQ(s[i], 0.0f) << what << " slot " << i;
          for (size_t i = 0; i < before.rows.size(); ++i) ASSERT_EQ(f.session.days.rows[i].close, before.rows[i].close);
          ASSERT_EQ(f.session.days.dayCount, before.dayCount);
          ASSERT_EQ(f.keys.pending(), 0u) << what;
        }
      }
    }
  }
}

}  // namespace
}  // namespace qv::test
