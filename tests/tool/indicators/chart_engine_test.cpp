// The chart engine reads only the table's days where their dates settle
// their own centuries; the dates it gives the table's rows must still be
// those that placing every date of the file gives (readHistory), whatever
// the file's centuries, falls and cuts.
#include "tool/indicators/chart_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/data_file.h"
#include "platform/common/program_end.h"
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


// What a run gives that a reader of the table could see: the outcome, or
// the fault, and the notes.
struct EngineRun {
  std::string fault;
  std::vector<std::string> notes;
  ChartOutcome out;
};
template <class Chart>
EngineRun runOf(Chart chart) {
  EngineRun r;
  const EngineNote note = [&r](const std::string& text) { r.notes.push_back(text); };
  try {
    r.out = chart(note);
  } catch (const DaySelectionError& e) {
    r.fault = std::string("selection: ") + e.what();
  } catch (const ProgramEnd& e) {
    r.fault = "file: " + e.message;
  }
  return r;
}

void expectSameRun(const EngineRun& whole, const EngineRun& pieces, const std::string& what) {
  ASSERT_EQ(pieces.fault, whole.fault) << what;
  EXPECT_EQ(pieces.notes, whole.notes) << what;
  if (!whole.fault.empty()) return;
  const ChartOutcome &a = whole.out, &b = pieces.out;
  EXPECT_EQ(b.days.dayCount, a.days.dayCount) << what;
  EXPECT_EQ(b.days.fileDayCount, a.days.fileDayCount) << what;
  EXPECT_EQ(std::memcmp(b.days.rows.data(), a.days.rows.data(), sizeof a.days.rows), 0) << what;
  EXPECT_EQ(std::memcmp(b.indicator.data(), a.indicator.data(), sizeof a.indicator), 0) << what;
  EXPECT_EQ(b.leadIn, a.leadIn) << what;
  EXPECT_TRUE(b.picture.bytes() == a.picture.bytes()) << what;
  ASSERT_EQ(b.dates.size(), a.dates.size()) << what;
  for (size_t row = 0; row < a.dates.size(); ++row) {
    ASSERT_EQ(b.dates[row].has_value(), a.dates[row].has_value()) << what << ", row " << row;
    if (a.dates[row]) {
      ASSERT_EQ(isoText(*b.dates[row]), isoText(*a.dates[row])) << what << ", row " << row;
    }
  }
}

std::string replaced(std::string s, const std::string& what, const std::string& by) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + by.size())) s.replace(at, what.size(), by);
  return s;
}

std::string withoutLine(std::string file, size_t n) {
  size_t at = 0;
  for (size_t k = 0; k < n; ++k) at = file.find("\r\n", at) + 2;
  return file.erase(at, file.find("\r\n", at) + 2 - at);
}

// The six lines of each day as one, between commas.
std::string dayALine(const std::string& file) {
  std::string out;
  size_t line = 0, at = 0;
  for (size_t end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2)
    out += file.substr(at, end - at) + (++line % 6 == 0 ? "\r\n" : ",");
  return out + file.substr(at);
}

// One line of a data file (its n-th, from 0) written otherwise.
std::string withLine(std::string file, size_t n, const std::string& text) {
  size_t at = 0;
  for (size_t k = 0; k < n; ++k) at = file.find("\r\n", at) + 2;
  return file.replace(at, file.find("\r\n", at) - at, text);
}

// Read a piece at a time, holding only the table's days, the engine gives
// what reading the whole file gives, whatever the pieces: the same days and
// dates, notes and faults. Days far back count as the workstation counts
// them (a line of two fields moves every later day), and their dates are
// placed as export places them: a damaged date far back is a fall of the
// six-digit dates, as it is for export. Dates read as the days are counted
// (a word at a time where written) are those of the general reading, in
// whatever form the file holds them.
TEST(ChartEngineDates, APieceAtATimeReadsAsTheWholeFile) {
  const std::string turning = dailyFile(1997, 1, 1, 2000, false);
  const std::string centuries = dailyFile(1997, 1, 1, 2000, true);
  const std::string written = encodeDataFile(std::vector<DayRow>(3, storedDay(990104.0f, 2, 1, 1.5f, 1, 1)));
  DaySelection none, back100, toMiddle, toMiddleCentury, fromFar, fromNear, fromTo, toNothing, fromNothing;
  back100.daysBack = "100";
  toMiddle.to = CalendarDate{1999, 12, 31};
  toMiddleCentury.to = CalendarDate{2000, 3, 1};
  fromFar.from = CalendarDate{1997, 6, 1};
  fromNear.from = CalendarDate{2002, 3, 1};
  fromTo.from = CalendarDate{1998, 1, 1};
  fromTo.to = CalendarDate{1998, 12, 31};
  toNothing.to = CalendarDate{1990, 1, 1};
  fromNothing.from = CalendarDate{2030, 1, 1};
  const std::vector<DaySelection> selections = {none, back100, toMiddle, toMiddleCentury, fromFar, fromNear, fromTo,
                                                toNothing, fromNothing};
  struct Case {
    const char* what;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"six-digit dates turning into the 2000s", turning},
      {"CYYMMDD dates of the 2000s", centuries},
      {"the turn inside the table", dailyFile(1998, 6, 1, 700, false)},
      // Dates told by the first and last of a rising piece, where those are no day.
      {"no day just after the turn inside the table", dailyFile(1998, 6, 1, 700, false, {{579, 100.0f}})},
      {"no day first, the dates rising", dailyFile(1997, 1, 1, 2000, false, {{0, 970100.0f}})},
      {"a second fall far back", dailyFile(1997, 1, 1, 2000, false, {{10, 960101.0f}})},
      {"a CYYMMDD date far back", dailyFile(1997, 1, 1, 2000, false, {{5, 1000103.0f}})},
      {"fewer days than the table", dailyFile(1999, 10, 1, 300, false)},
      {"a file of 501 days", dailyFile(1999, 10, 1, 501, false)},
      {"bytes after the end-of-data mark", turning + "garbage\r\n 5 \r\n"},
      {"no end-of-data mark", turning.substr(0, turning.size() - 1)},
      {"the last field without its line end", written.substr(0, written.size() - 3) + "\x1A"},
      {"an unreadable date far back", withLine(turning, 6 * 40, " 97O2 ")},
      {"a damaged date far back that falls", withLine(turning, 6 * 40, " 960101x ")},
      {"a date of seven digits, a leading zero, far back", withLine(turning, 6 * 40, " 0960101 ")},
      {"a date with a point far back", withLine(turning, 6 * 40, " 970210.0 ")},
      {"a date holding a NUL byte far back", withLine(turning, 6 * 40, std::string(" 9702\0""10 ", 9))},
      {"a date without its blanks far back", withLine(turning, 6 * 40, "960101")},
      {"the first date with its century, the others six-digit", dailyFile(1997, 1, 1, 2000, false, {{0, 1970101.0f}})},
      {"the last date seven digits but no date", withLine(turning, 6 * 1999, " 1999999 ")},
      {"the last date with its century, the others six-digit", withLine(turning, 6 * 1999, " 1021212 ")},
      {"a line of two fields far back", withLine(turning, 6 * 40 + 2, " 5,5 ")},
      {"a line of two fields, a line missing after it",
       withoutLine(withLine(turning, 6 * 40 + 2, " 5,5 "), 6 * 900 + 3)},
      {"a line of seven fields far back", withLine(turning, 6 * 40 + 1, "1,2,3,4,5,6,7")},
      {"lines of several fields throughout",
       encodeDataFile(std::vector<DayRow>(2, storedDay(990104.0f, 2, 1, 1.5f, 1, 1))) + "990106,3,2,2.5,1,1\r\n"
       "990107 4 3 3.5 1 1\r\n\x1A"},
      {"a day cut short", turning.substr(0, turning.size() - 12) + "\x1A"},
      {"lines ended by line feeds alone", replaced(turning, "\r\n", "\n")},
      {"lines ended by carriage returns alone", replaced(turning, "\r\n", "\r")},
      {"one line of fields between commas", replaced(turning, " \r\n ", ",")},
      {"a day a line, its fields between commas", dayALine(turning)},
      {"only the end-of-data mark", "\x1A"},
      {"no bytes", ""},
  };
  ChartAnswers indicator4, summation;
  indicator4.indicator = 4;
  indicator4.answers = {"10"};
  summation.breadthLine = BreadthLineChoice{breadthLineEntry("summation"), true, 1000.0f};
  for (const Case& c : cases) {
    for (const DaySelection& sel : selections) {
     for (const ChartAnswers& answers : {indicator4, summation}) {
      const EngineRun whole = runOf([&](const EngineNote& note) { return runChart(c.file, sel, answers, note); });
      for (const size_t piece : {size_t{1}, size_t{61}, size_t{4096}, size_t{32768}, kDayPieceBytes}) {
        MemoryPieces source(c.file);
        const EngineRun pieces =
            runOf([&](const EngineNote& note) { return runChart(source, sel, answers, note, piece); });
        expectSameRun(whole, pieces, std::string(c.what) + (answers.breadthLine ? ", summation" : "") +
                                         ", pieces of " + std::to_string(piece));
      }
     }
    }
  }
}

}  // namespace
}  // namespace qv
