// The chart set-up dialogue: its prompts and places, the defaults, the
// indicator menu and question, and the dispatch through the catalogue.
#include "chart/chart_setup.h"

#include <gtest/gtest.h>

#include "chart/catalogue.h"
#include "chart/indicator_menu.h"
#include "chart/moving_average.h"
#include "support/recording_session.h"

namespace qv {
namespace {

using test::cells;
using test::RecordingSession;

// Runs the set-up dialogue on scripted answers and checks the prompts, the stored settings and the
// series it computes. A RecordingSession hands out the answers in order and keeps the screen and
// cursor at each question, numbered from 0. loadDays has to fill the day table before setUpChart
// runs. The dialogue asks for period, centring, percent and indicator, then whatever the indicator
// itself asks, and last whether to save. Indicator 19 asks nothing, so those scripts go straight
// to the save answer.
void loadDays(Session& s, int count) {
  s.days.dayCount = count;
  for (int i = 1; i <= count; ++i) {
    DayRow& r = s.days[i];
    r.date = static_cast<float>(870100 + i);
    // The close drops at every seventh day instead of rising steadily: day 6 closes at 124, day 7
    // at 107.
    r.close = 100.0f + static_cast<float>(i % 7) * 3.0f + static_cast<float>(i);
    r.high = r.close + 2.0f;
    r.low = r.close - 2.5f;
    // The product is taken before the remainder, so day 30 has 500 + 390 % 300 = 590 advances and
    // 700 - 330 % 250 = 620 declines.
    r.advances = static_cast<float>(500 + 13 * i % 300);
    r.declines = static_cast<float>(700 - 11 * i % 250);
    deriveDayFields(r);
  }
}

// Starts from a zeroed series because the computation leaves the days before the first average
// untouched. Comparing whole series therefore works only if the session's own average also began
// at zero.
Series averageOf(const DayTable& days, float period, bool centre) {
  Series a{};
  computeMovingAverage(days, a, period);
  if (centre) centreMovingAverage(days.dayCount, a, period);
  return a;
}

TEST(ChartSetUp, EmptyAnswersGiveTheDefaults) {
  // Period, centring, percent, indicator; then indicator 4's own day count, then SAVE.
  RecordingSession r({"", "", "", "", "5", ""});
  loadDays(r.session, 30);
  setUpChart(r.session);

  const ChartSettings& chart = r.session.chart;
  EXPECT_EQ(chart.averagePeriod, 21.0f);
  EXPECT_EQ(chart.centreAverage, "N");
  EXPECT_EQ(chart.envelopeFraction, 4.0f * 0.01f);
  EXPECT_EQ(chart.indicatorNumber, 4.0f);
  EXPECT_EQ(r.session.movingAverage, averageOf(r.session.days, 21.0f, false));
  // Running indicator 4 clears the envelopes, so this value shows that they are filled again
  // afterwards, for the chart itself.
  EXPECT_EQ(r.session.upperEnvelope[30], r.session.movingAverage[30] * (0.04f + 1.0f));
  // Indicator 4 ran on the cleared screen with its own question.
  ASSERT_EQ(r.questions(), 6u);
  EXPECT_NE(r.row(23, 4).find("NO. DAYS FOR A/D?"), std::string::npos);
  EXPECT_NE(r.session.indicatorSeries[30], 0.0f);
  EXPECT_FALSE(r.screen.graphicsShown());
}

TEST(ChartSetUp, PromptsStandWhereTheUserTypes) {
  RecordingSession r({"4", "Y", "10", "19", ""});
  loadDays(r.session, 30);
  // Moves the cursor away first, to show that the prompts choose their own rows.
  r.screen.printAt(12, 10);  // as the main menu leaves it
  setUpChart(r.session);

  ASSERT_EQ(r.questions(), 5u);
  // Each pair is row and column where typing begins. The first prompt starts in column 5 and is 32
  // characters long, which puts its answer in column 37.
  const std::vector<std::pair<int, int>> cursors{{24, 37}, {24, 26}, {23, 39}, {24, 31}, {25, 72}};
  EXPECT_EQ(r.presenter.cursors, cursors);
  EXPECT_EQ(cells(r.row(24, 0), 5, 32), "NO.DAYS FOR AVG? (DEFAULT=21):? ");
  // The first answer's line end scrolled it up a row; the second question starts in column 1.
  EXPECT_EQ(cells(r.row(23, 1), 5, 33), "NO.DAYS FOR AVG? (DEFAULT=21):? 4");
  EXPECT_EQ(cells(r.row(24, 1), 1, 25), " CENTER THE AVG? (Y/N):? ");
  // The whole row is compared, 4 + 34 + 42 = 80 characters, so anything left over from the earlier
  // prompts would show.
  EXPECT_EQ(r.row(23, 2), "    " + std::string(" PERCENT ENVELOPE?:(DEFAULT = 4)? ") + std::string(42, ' '));
  EXPECT_EQ(r.row(1, 2), std::string(80, ' '));  // cleared after centring
  EXPECT_EQ(r.session.chart.envelopeFraction, 10.0f * 0.01f);
}

TEST(ChartSetUp, IndicatorMenuLayout) {
  RecordingSession r({"", "", "", "19", ""});
  loadDays(r.session, 30);
  setUpChart(r.session);

  // Labels are matched character for character, and their order on the screen is not purely
  // numerical: 23 closes the right-hand column, and 19 and 25 are absent.
  const char* left[] = {"1. BOLTON BREADTH INDEX ", "2. DEMAND", "3. V.S.I.", "4. A/D OSC.", "5. REL. VOLUME",
                        "6. A/D RATIO", "7. ADV.DIR. MOVMT.", "8. BACKCAST RANGE", "9. OPEN TRIN.",
                        "10. PERCENT RANGE", "11. VOL. REVERSAL", "12. VOLATILITY", "13. DIR.BREADTH OSC.",
                        "14. NORMALIZED BREADTH", "15. RATE OF CHANGE", "16. VOL./BREADTH TRIN",
                        "17. REVERSAL INDEX", "18. MEDIAN RSI + DIR VOLATIL.", "20. PORK BELLY INDEX",
                        "21. VOL.DIVERGENCE"};
  const char* right[] = {"22. TRIPLE EXPONENETIAL", "24. WEIGHTED DIR", "26. HALVORNE CCI.", "27. DIGITAL FILTERS",
                         "23. INSIDE-OUTSIDE DAY"};
  const int menu = 3;  // the question asked on the menu screen
  for (int row = 1; row <= 20; ++row) {
    std::string expected = left[row - 1];
    // Padding to 39 makes the right-hand label start in column 40; the second padding checks that
    // the rest of the row is blank.
    expected.resize(39, ' ');
    if (row <= 5) expected += right[row - 1];
    expected.resize(80, ' ');
    EXPECT_EQ(r.row(row, menu), expected) << row;
  }
  EXPECT_EQ(r.row(21, menu), std::string(80, ' '));
  // The default "4" stands where the answer begins; the editor starts empty.
  EXPECT_EQ(cells(r.row(24, menu), 1, 32), "    WHICH INDICATOR? (1-27):? 4 ");
}

// The answer is compared as a whole, so "YES" does not centre, and a lower-case "y" is stored as
// "Y".
TEST(ChartSetUp, CentringOnlyForAWholeYOrLowerY) {
  struct Case {
    const char* answer;
    bool centred;
  };
  for (const Case& c : {Case{"Y", true}, Case{"y", true}, Case{"YES", false}, Case{"N", false}, Case{"", false},
                        Case{"n", false}}) {
    RecordingSession r({"6", c.answer, "", "19", ""});
    loadDays(r.session, 30);
    setUpChart(r.session);
    EXPECT_EQ(r.session.chart.centreAverage, c.centred ? "Y" : "N") << c.answer;
    EXPECT_EQ(r.session.movingAverage, averageOf(r.session.days, 6.0f, c.centred)) << c.answer;
  }
}

// 27.5 is refused too, so the limit applies to the number as typed, before any rounding down to
// 27. Three refusals and the accepted 19 make questions 3 to 6, and the save question brings the
// total to 8.
TEST(ChartSetUp, IndicatorAnswersAbove27AreAskedAgainAtTheSamePlace) {
  RecordingSession r({"", "", "", "28", "100", "27.5", "19", ""});
  loadDays(r.session, 30);
  // A varied pattern makes clearing or overwriting the series visible in the comparison below.
  for (int i = 0; i < kSeriesSlots; ++i) r.session.indicatorSeries[static_cast<size_t>(i)] = static_cast<float>(i % 5);
  r.session.workSeriesB[7] = 3.0f;
  const Series before = r.session.indicatorSeries;
  setUpChart(r.session);

  ASSERT_EQ(r.questions(), 8u);
  for (size_t q = 3; q <= 6; ++q) EXPECT_EQ(r.presenter.cursors[q], std::make_pair(24, 31)) << q;
  EXPECT_EQ(r.session.chart.indicatorNumber, 19.0f);
  // 19 has no computation: the chart shows the series as it was.
  EXPECT_EQ(r.session.indicatorSeries, before);
  EXPECT_EQ(r.session.workSeriesB[7], 3.0f);
}

// Only 0, which an empty answer also gives, is replaced by a default. A period of -5 is stored as
// typed, and -3 percent becomes a fraction of about -0.03.
TEST(ChartSetUp, DefaultsReplaceZeroOnlyAndNegativesStay) {
  RecordingSession r({"-5", "Y", "-3", "19", ""});
  loadDays(r.session, 30);
  r.session.movingAverage[4] = 77.0f;  // from an earlier chart
  setUpChart(r.session);
  EXPECT_EQ(r.session.chart.averagePeriod, -5.0f);
  EXPECT_EQ(r.session.chart.envelopeFraction, -3.0f * 0.01f);
  // A negative period covers no day, so the earlier average stays.
  EXPECT_EQ(r.session.movingAverage[4], 77.0f);
}

TEST(RunIndicator, ClearsEverySeriesThenComputesOnlyForACatalogueNumber) {
  // A number outside the catalogue asks nothing and leaves the series as they were, so the 9s
  // survive. 4.5 is included to show that it is not cut down to indicator 4.
  for (float number : {19.0f, 25.0f, -4.0f, 4.5f, 0.0f, 28.0f}) {
    RecordingSession r;
    loadDays(r.session, 30);
    Session& s = r.session;
    for (Series* series : {&s.indicatorSeries, &s.workSeriesA, &s.workSeriesD, &s.lowerEnvelope, &s.movingAverage})
      series->fill(9.0f);
    runIndicator(s, number);
    EXPECT_EQ(r.questions(), 0u) << number;
    EXPECT_EQ(s.workSeriesD[3], 9.0f) << number;
    EXPECT_EQ(s.indicatorSeries[3], 9.0f) << number;
  }

  // The single answer is for indicator 4's own day count; runIndicator asks no save question.
  RecordingSession r({"5"});
  loadDays(r.session, 30);
  Session& s = r.session;
  // The 9s mark old contents: those in the work series and envelopes must go, while those in the
  // moving average must stay.
  for (Series* series : {&s.indicatorSeries, &s.workSeriesA, &s.workSeriesB, &s.workSeriesC, &s.workSeriesD,
                         &s.upperEnvelope, &s.lowerEnvelope, &s.movingAverage})
    series->fill(9.0f);
  runIndicator(s, 4.0f);
  for (const Series* series : {&s.workSeriesA, &s.workSeriesB, &s.workSeriesC, &s.workSeriesD, &s.upperEnvelope,
                               &s.lowerEnvelope})
    EXPECT_EQ(*series, Series{});
  EXPECT_EQ(s.indicatorSeries[0], 0.0f);  // slot 0 was cleared as well
  EXPECT_EQ(s.movingAverage[10], 9.0f);   // the chart's average is not an indicator's to clear
}

TEST(IndicatorCatalogue, TwentyFiveNumbersEachWithItsOwnComputation) {
  std::vector<int> numbers;
  for (const IndicatorEntry& e : indicatorCatalogue()) {
    numbers.push_back(e.number);
    EXPECT_NE(e.compute, nullptr) << e.number;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The ". " keeps number 2 from matching a label that begins with "20.".
    EXPECT_EQ(std::string(e.label).rfind(std::to_string(e.number) + ". ", 0), 0u) << e.label;
  }
  std::vector<int> expected;
  for (int n = 1; n <= 27; ++n)
    if (n != 19 && n != 25) expected.push_back(n);
  // Comparing the lists in order also rules out duplicates and requires the entries to be in
  // ascending order.
  EXPECT_EQ(numbers, expected);
}

}  // namespace
}  // namespace qv
