// The chart engine reads only the table's days where their dates settle
// their own centuries; the dates it gives the table's rows must still be
// those that placing every date of the file gives (readHistory), whatever
// the file's centuries, falls and cuts.
#include "tool/indicators/chart_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data_file.h"
#include "tool/history/history_days.h"

namespace qv {
namespace {

// `days` calendar days from y-m-d; a day of the 2000s written CYYMMDD when
// `century`, else YYMMDD. `slips`: days whose date is written as another.
struct Slip {
  int day;
  float number;
};
std::string dailyFile(int y, int m, int d, int days, bool century, const std::vector<Slip>& slips = {}) {
  std::vector<DayRow> rows;
  for (int i = 0; i < days; ++i) {
    float number = static_cast<float>((y % 100) * 10000 + m * 100 + d + (century && y >= 2000 ? 1000000 : 0));
    for (const Slip& s : slips)
      if (s.day == i) number = s.number;
    const float f = static_cast<float>(i % 50);
    rows.push_back(storedDay(number, 1010.0f + f, 990.0f + f, 1000.0f + f, 600.0f + f, 500.0f + f));
    if (!realDate(y, m, ++d)) d = 1, ++m;
    if (m > 12) m = 1, ++y;
  }
  return encodeDataFile(rows);
}

TEST(ChartEngineDates, TheTablesDatesAreThoseOfTheWholeFilesPlacement) {
  struct Case {
    const char* what;
    std::string file;
    DaySelection selection;
  };
  DaySelection back100;
  back100.daysBack = "100";
  // Falling twice, the whole file's six-digit dates are all of the 1900s:
  // its 2000-09-01 is 1900-09-01, and the days to it are those the cut
  // keeps. The cut alone would fall once and place them in the 2000s.
  DaySelection toBeforeSecondFall;
  toBeforeSecondFall.to = CalendarDate{1900, 9, 1};
  const std::vector<Case> cases = {
      {"six-digit dates of the 1900s", dailyFile(1980, 1, 1, 900, false), {}},
      {"six-digit dates turning into the 2000s before the table", dailyFile(1997, 1, 1, 2000, false), {}},
      {"the turn inside the table", dailyFile(1998, 6, 1, 700, false), {}},
      {"the turn before a days-back window", dailyFile(1997, 1, 1, 2000, false), back100},
      {"a second fall before the table", dailyFile(1997, 1, 1, 2000, false, {{10, 960101.0f}}), {}},
      {"a CYYMMDD date before six-digit days", dailyFile(1990, 1, 1, 900, false, {{5, 1000103.0f}}), {}},
      {"CYYMMDD dates of the 2000s", dailyFile(1997, 1, 1, 2000, true), {}},
      {"a cut after the turn, the file falling again after it",
       dailyFile(1998, 6, 1, 900, false, {{850, 926.0f}}), toBeforeSecondFall},
      {"a file without dates", encodeDataFile(std::vector<DayRow>(600, storedDay(5.5f, 2, 1, 1.5f, 1, 1))), {}},
  };
  ChartAnswers answers;
  answers.indicator = 4;
  answers.answers = {"10"};
  for (const Case& c : cases) {
    const HistoryDays h = readHistory(c.file, false);
    const FileDates& every = h.placed.dates;
    size_t end = every.size();
    if (c.selection.to) {
      end = 0;
      for (size_t i = 0; i < every.size(); ++i)
        if (every[i] && *every[i] <= *c.selection.to) end = i + 1;
    }
    size_t count = std::min<size_t>(end, kMaxDays);
    if (c.selection.daysBack) count = std::stoul(*c.selection.daysBack);
    const ChartOutcome out = runChart(c.file, c.selection, answers);
    ASSERT_EQ(out.dates.size(), count + 1) << c.what;
    for (size_t row = 1; row <= count; ++row) {
      const auto& want = every[end - count + row - 1];
      ASSERT_EQ(out.dates[row].has_value(), want.has_value()) << c.what << ", row " << row;
      if (want) {
        EXPECT_EQ(isoText(*out.dates[row]), isoText(*want)) << c.what << ", row " << row;
      }
    }
  }
}

}  // namespace
}  // namespace qv
