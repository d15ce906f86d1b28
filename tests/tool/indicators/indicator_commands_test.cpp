// `series` and `chart` in process: the messages for answers the dialogue
// would not take, the days the selection options choose, the CSV's cells
// (lead-in, average, exact and 7-digit text), the warnings, the outputs, and
// the catalogue rows checked against what their computations do.
#include "tool/indicators/indicator_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "chart/catalogue.h"
#include "chart/picture_file.h"
#include "core/data_file.h"
#include "core/number_format.h"
#include "platform/encoders/png_encoder.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"
#include "tool/indicators/chart_engine.h"
#include "tool/indicators/series_csv.h"
#include "tool/cli/tool_cli.h"
#include "tool/cli/tool_help.h"

namespace qv {
namespace {

using test::ToolRun;
using test::tool;
using test::lines;

using test::readBytes;
using test::TempDir;
using test::writeBytes;

// The path starts at the source tree given by the build macro, so the tests find the sample
// whatever directory they run in. Tests only read this file; the one that aims output at its own
// input works on a copy.
const std::string kSample = std::string(QV_SOURCE_DIR) + "/data/DJ.PRN";

// Splits at every comma and knows nothing of quoting, which is enough for rows of dates and
// numbers. A trailing comma yields an empty last cell, so a lead-in row still has its fifth cell
// to look at.
std::vector<std::string> cells(const std::string& line) {
  // Starting with one empty cell keeps back() valid from the first character on; an empty line
  // gives one empty cell.
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == ',') out.emplace_back();
    else out.back().push_back(c);
  }
  return out;
}

// Uses the splitter the --answers tests exercise, so a catalogue row's usual answers are cut up by
// the same rules as a typed list.
std::vector<std::string> splitUsual(std::string_view usual) { return splitAnswers(usual); }

// Sets only the indicator and its answers; the average, envelope and the rest stay at the
// ChartAnswers defaults.
ChartAnswers usualAnswers(const IndicatorEntry& e) {
  ChartAnswers a;
  a.indicator = e.number;
  a.answers = splitUsual(e.usualAnswers);
  return a;
}

// Calendar days from 1985-01-01 on, one a day, each with its own prices and
// breadth (zero breadth when asked).
std::string datedFile(int days, bool zeroBreadth = false) {
  // The high's offset is 1010 to 1016, the close's 1000 to 1002 and the low's 990 down to 986,
  // each plus the day's index, so low < close < high holds on every day. The remainders by 7, 5
  // and 3 keep neighbouring days from being mere shifts of each other.
  std::vector<DayRow> rows;
  int y = 1985, m = 1, d = 1;
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int i = 0; i < days; ++i) {
    const float f = static_cast<float>(i);
    // Advances stay within 500 to 899. The steps 37 and 53 share no factor with 400, so each
    // sequence runs 400 days before repeating, and the two differ: day index 1 gets 537 advances
    // and 553 declines.
    const float adv = zeroBreadth ? 0.0f : static_cast<float>(500 + (i * 37) % 400);
    const float dec = zeroBreadth ? 0.0f : static_cast<float>(500 + (i * 53) % 400);
    // The date is a YYMMDD number, 850101 for the first day; six digits fit a float exactly.
    rows.push_back(storedDay(static_cast<float>((y % 100) * 10000 + m * 100 + d), 1010.0f + f + static_cast<float>(i % 7),
                             990.0f + f - static_cast<float>(i % 5), 1000.0f + f + static_cast<float>(i % 3), adv,
                             dec));
    // The month's length is looked up before m moves on. February gets its extra day when the year
    // divides by 4, which is right for the years these files span.
    if (++d > kMonthDays[m - 1] + (m == 2 && y % 4 == 0 ? 1 : 0)) d = 1, ++m;
    // Has to follow the day's rollover: after 31 December m is 13, which would index past the
    // month table on the next turn.
    if (m > 12) m = 1, ++y;
  }
  return encodeDataFile(rows);
}

// ---------------------------------------------------------------------------
// Answers the dialogue would not take.

struct AnswerCase {
  // Printed with a failing check, to tell the table's rows apart.
  const char* what;
  std::vector<std::string> args;  // after "series"
  std::vector<std::string> expected;  // texts the message holds
};

TEST(SeriesAnswers, AnswersTheDialogueWouldNotTakeAreUsageErrorsNamingTheQuestion) {
  const std::vector<AnswerCase> cases = {
      {"not a number", {"4", "--answers", "x"}, {"answer 1", "\"x\"", "\"NO. DAYS FOR A/D? ==>\"", "?Redo from start"}},
      {"beyond the float range", {"12", "--answers", "1E39"}, {"\"NO. DAYS VOLATILITY?\"", "Overflow"}},
      {"a comma in a text answer",
       {"1", "--answers", "10;A,B"},
       {"answer 2", "\"BBI OF (B)READTH OR (D)JI? (B/D):\"", "?Redo from start"}},
      {"out of demand's range",
       {"2", "--answers", "600"},
       {"\" NO. DAYS DEMAND INDEX? ==>\"", "asks again", "1 to the number of days less 5"}},
      {"neither D nor B", {"15", "--answers", "X;10"}, {"\"X\"", "asks again", "D, d, B or b"}},
      {"V offered but not taken", {"22", "--answer", "10", "--answer", "V"}, {"answer 2", "\"V\"", "asks again"}},
      {"an even weight count",
       {"27", "--answers", "2;1;.5;.1;.05;3;N"},
       {"\"NO. FILTER WEIGHTS (MUST BE ODD):\"", "asks again", "odd whole number"}},
      {"a second filter's bad count",
       {"27", "--answers", "5;1;.5;.1;.05;3;Y;50"},
       {"answer 8", "\"50\"", "\"NO. FILTER WEIGHTS (MUST BE ODD):\"", "asks again"}},
      {"the average", {"4", "--answers", "10", "--average", "2x"}, {"--average", "\"NO.DAYS FOR AVG? (DEFAULT=21):\""}},
      {"the envelope", {"4", "--answers", "10", "--envelope", "4,5"}, {"--envelope", "\" PERCENT ENVELOPE?:(DEFAULT = 4)\""}},
      {"the days back", {"4", "--answers", "10", "--days-back", "ten"}, {"--days-back", "How many days back to use?"}},
      {"a value given to a flag", {"4", "--force=yes"}, {"option '--force' takes no value"}},
  };
  // Each row's arguments go between the command and the sample file. A refusal means status 2,
  // nothing on standard output, and every expected text somewhere in the error message.
  for (const AnswerCase& c : cases) {
    std::vector<std::string> args = {"series"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(kSample);
    const ToolRun r = tool(args);
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_TRUE(r.out.empty()) << c.what;
    for (const std::string& text : c.expected) EXPECT_NE(r.err.find(text), std::string::npos) << c.what << ": " << r.err;
  }
}

TEST(SeriesAnswers, TooFewOrTooManyAnswersListEveryQuestion) {
  struct Case {
    std::vector<std::string> args;
    const char* expected;
    // Says which catalogue row supplies the prompts that the message must list.
    int indicator;
  };
  // Indicator 27 takes a varying number of answers: its seventh asks for another series, so six
  // are too few, N ends the dialogue at seven, and an eighth is then one too many.
  const std::vector<Case> cases = {
      {{"5", "--answers", "10"}, "too few answers: answer 2 is wanted for \" LONG FILTER NO. DAYS ? ==>\"", 5},
      {{"4"}, "too few answers: answer 1 is wanted", 4},
      {{"27", "--answers", "5;1;.5;.1;.05;3"}, "answer 7 is wanted for \"ADD ANOTHER SERIES?(Y/N):\"", 27},
      {{"4", "--answers", "10;5"}, "too many answers: it took 1 answer of the 2 given", 4},
      {{"27", "--answers", "5;1;.5;.1;.05;3;N;5"}, "too many answers: it took 7 answers of the 8 given", 27},
      {{"19", "--answers", "10"}, "too many answers: it asks no questions", 19},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"series"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(kSample);
    const ToolRun r = tool(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    // The prompts come from the catalogue instead of being repeated here, so a reworded question
    // needs no change in this loop. Each is looked for in its quotes, whichever answer was at
    // fault.
    if (const IndicatorEntry* e = catalogueEntry(static_cast<float>(c.indicator))) {
      for (const Question& q : e->questions)
        EXPECT_NE(r.err.find("\"" + std::string(q.prompt) + "\""), std::string::npos) << q.prompt << "\n" << r.err;
    }
  }
}

TEST(SeriesAnswers, TheListSplitsAtSemicolonsOutsideQuotes) {
  struct Case {
    const char* list;
    std::vector<std::string> answers;
  };
  // Semicolons separate and do not terminate, so n of them outside quotes make n + 1 answers, and
  // even an empty list is one empty answer. Blanks are kept. Inside a quoted answer a doubled
  // quote stands for one quote.
  const std::vector<Case> cases = {
      {"10", {"10"}},
      {"", {""}},
      {"10;", {"10", ""}},
      {";;B", {"", "", "B"}},
      {" 10 ; B", {" 10 ", " B"}},
      {"\"a;b\";c", {"a;b", "c"}},
      {"\"\"\"A,B\"\"\"", {"\"A,B\""}},
      {"x\"y", {"x\"y"}},  // a quote inside an answer is typed as it stands
  };
  for (const Case& c : cases) EXPECT_EQ(splitAnswers(c.list), c.answers) << c.list;
  // A quote left open, or text after a closing quote, throws instead of being guessed at.
  EXPECT_THROW(splitAnswers("\"open"), std::invalid_argument);
  EXPECT_THROW(splitAnswers("\"a\"b"), std::invalid_argument);
}

TEST(SeriesAnswers, QuotedTextAnswersReachTheDialogueAsTyped) {
  // "B" in quotes is the text B: breadth mode, the same line as a bare B.
  const ToolRun bare = tool({"series", "1", kSample, "--answers", "10;B"});
  // Two layers of quotes are at work: the list splitter turns the tripled quotes into \"B\" with
  // its quotes on, and the dialogue then reads that as the text B.
  const ToolRun quoted = tool({"series", "1", kSample, "--answers", "10;\"\"\"B\"\"\""});
  ASSERT_EQ(bare.status, 0) << bare.err;
  EXPECT_EQ(quoted.status, 0) << quoted.err;
  EXPECT_EQ(quoted.out, bare.out);
  // Shows that the second answer matters here; without it the equality above would also hold if
  // the answer were ignored.
  EXPECT_NE(tool({"series", "1", kSample, "--answers", "10;D"}).out, bare.out);
}

// ---------------------------------------------------------------------------
// The days.

TEST(SeriesDays, SelectionsChooseTheDaysAsTheDaysBackWindowDoes) {
  TempDir dir;
  const std::string file = dir.file("LONG.PRN");
  writeBytes(file, datedFile(600));  // 1985-01-01 .. 1986-08-23
  // Runs indicator 12 with the extra options and drops the header, so element 0 is the table's
  // first day and the size is the number of days.
  auto rows = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {"series", "12", file, "--answers", "10"};
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolRun r = tool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> l = lines(r.out);
    l.erase(l.begin());
    return l;
  };
  // The ISO date is the row's first ten characters.
  auto date = [](const std::string& row) { return row.substr(0, 10); };

  const auto all = rows({});
  // Of 600 days the first 100 fall away, so the table opens on day 101: 31 + 28 + 31 days bring us
  // to the end of March, and 11 more to 11 April.
  ASSERT_EQ(all.size(), 500u);  // the last 500 of the file
  EXPECT_EQ(date(all.front()), "1985-04-11");
  EXPECT_EQ(date(all.back()), "1986-08-23");

  // 1 July 1986 is day 365 + 182 = 547 of the file, so 500 days ending there begin at day 48, 17
  // February 1985.
  const auto to = rows({"--to", "1986-07-01"});
  ASSERT_EQ(to.size(), 500u);  // the 500 days ending there
  EXPECT_EQ(date(to.back()), "1986-07-01");
  EXPECT_EQ(date(to.front()), "1985-02-17");
  // 1 March 1986 is day 365 + 60 = 425, and there is nothing earlier to fill the table with.
  EXPECT_EQ(rows({"--to", "1986-03-01"}).size(), 425u) << "fewer days than the table holds: all of them";

  // The last 30 of 600 days start at day 571, which is day 206 of 1986, 25 July.
  const auto back = rows({"--days-back", "30"});
  ASSERT_EQ(back.size(), 30u);
  EXPECT_EQ(date(back.front()), "1986-07-25");

  // --from counts its days and opens the same window --days-back does.
  const auto from = rows({"--from", "1986-07-25"});
  // Compares whole rows, so the computed values must agree as well as the dates.
  EXPECT_EQ(from, back);
  // Both ends are included: 1 to 30 June gives 30 rows.
  const auto fromTo = rows({"--from", "1985-06-01", "--to", "1985-06-30"});
  ASSERT_EQ(fromTo.size(), 30u);
  EXPECT_EQ(date(fromTo.front()), "1985-06-01");
  EXPECT_EQ(date(fromTo.back()), "1985-06-30");
}

TEST(SeriesDays, TheWindowKeepsTheDayBeforeForIndicatorsThatPairDays) {
  // Demand pairs day 1 with the day before the table: after a window it is a
  // real day, so the window's first computed day differs from the same days
  // charted as a file of their own.
  TempDir dir;
  const std::string whole = dir.file("W.PRN"), part = dir.file("P.PRN");
  const std::string bytes = datedFile(100);
  writeBytes(whole, bytes);
  const DataFileDays days = readDataFileDays(bytes);
  // Leaving out the first 60 of 100 days gives a file of the same 40 days that --days-back 40
  // selects from the whole one.
  writeBytes(part, encodeDataFile(std::vector<DayRow>(days.days.begin() + 60, days.days.end())));
  const ToolRun windowed = tool({"series", "2", whole, "--answers", "10", "--days-back", "40"});
  const ToolRun alone = tool({"series", "2", part, "--answers", "10"});
  ASSERT_EQ(windowed.status, 0);
  ASSERT_EQ(alone.status, 0);
  const auto w = lines(windowed.out), a = lines(alone.out);
  ASSERT_EQ(w.size(), a.size());
  EXPECT_NE(w[11], a[11]) << "day 11, the first computed, reads the day before the table";
  EXPECT_EQ(w[12], a[12]) << "later windows lie inside the table";
}

TEST(SeriesDays, RangesWithoutDaysAndConflictingOptionsAreRefused) {
  TempDir dir;
  const std::string file = dir.file("D.PRN");
  writeBytes(file, datedFile(50));
  // The file runs from 1985-01-01 to 1985-02-19. A well-formed range that meets no day in it is a
  // fault of the data, status 1, not of the command line.
  const ToolRun early = tool({"series", "12", file, "--answers", "10", "--to", "1984-12-31"});
  EXPECT_EQ(early.status, 1);
  EXPECT_NE(early.err.find("no day is dated 1984-12-31 or earlier"), std::string::npos) << early.err;
  const ToolRun late = tool({"series", "12", file, "--answers", "10", "--from", "1990-01-01"});
  EXPECT_EQ(late.status, 1);
  EXPECT_NE(late.err.find("no day is dated 1990-01-01 or later"), std::string::npos) << late.err;
  // These are usage errors, status 2: two ways of choosing the start at once, a start after the
  // end, and a date not in the calendar. The first two use dates that the file does hold, so it is
  // the combination that is refused.
  EXPECT_EQ(tool({"series", "12", file, "--answers", "10", "--from", "1985-01-05", "--days-back", "3"}).status, 2);
  EXPECT_EQ(tool({"series", "12", file, "--answers", "10", "--from", "1985-02-05", "--to", "1985-01-05"}).status, 2);
  EXPECT_EQ(tool({"series", "12", file, "--answers", "10", "--from", "1985-02-30"}).status, 2);
}

TEST(SeriesDays, AFromBeyondTheTablesReachIsNoted) {
  TempDir dir;
  const std::string file = dir.file("L.PRN");
  writeBytes(file, datedFile(600));
  // Asking for more days than the table holds is not an error: the run succeeds with the last 500,
  // and the note on standard error names the day the table really begins.
  const ToolRun r = tool({"series", "12", file, "--answers", "10", "--from", "1985-01-01"});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("note: 600 days are dated from 1985-01-01; the table holds the last 500, from 1985-04-11"),
            std::string::npos)
      << r.err;
}

// ---------------------------------------------------------------------------
// The CSV.

TEST(SeriesCsv, LeadInDaysAreEmptyUnlessAskedForAndEveryValueReadsBackExactly) {
  const ToolRun plain = tool({"series", "4", kSample, "--answers", "10"});
  const ToolRun filled = tool({"series", "4", kSample, "--answers", "10", "--lead-in"});
  ASSERT_EQ(plain.status, 0);
  const auto p = lines(plain.out), f = lines(filled.out);
  // One header and 500 days, so line d holds day d in the loops below.
  ASSERT_EQ(p.size(), 501u);
  EXPECT_EQ(p[0], "date,high,low,close,indicator");
  // The row ends in a comma: the indicator cell is present but empty, which keeps the number of
  // columns constant.
  EXPECT_EQ(p[1], "1986-01-10,1530.96,1500.57,1513.53,");
  // With N = 10 the lead-in is days 1 to 11, and day 12 has the first computed value. --lead-in
  // writes that value into the eleven cells that are otherwise empty.
  for (size_t d = 1; d <= 11; ++d) {
    EXPECT_EQ(cells(p[d])[4], "") << d;
    EXPECT_EQ(cells(f[d])[4], cells(f[12])[4]) << "the chart shows day N + 2 on days 1 to N + 1";
  }
  // Past the lead-in the option must change nothing.
  for (size_t d = 12; d <= 500; ++d) EXPECT_EQ(p[d], f[d]);

  // The text of every value reads back as the float the chart holds.
  ChartAnswers a;
  // The indicator is left at the ChartAnswers default, so comparing with the tool's indicator 4
  // relies on that default choosing the same one.
  a.answers = {"10"};
  // The outcome's arrays count days from 1, like the CSV's lines, so the same d indexes both.
  const ChartOutcome c = runChart(readBytes(kSample), {}, a);
  for (size_t d = 12; d <= 500; ++d) {
    const auto row = cells(p[d]);
    // strtof rounds the text straight to a float, and the comparison is exact: a cell with too few
    // digits would fail here.
    EXPECT_EQ(std::strtof(row[4].c_str(), nullptr), c.indicator[d]) << d;
    EXPECT_EQ(std::strtof(row[3].c_str(), nullptr), c.days[static_cast<int>(d)].close) << d;
  }
}

TEST(SeriesCsv, WorkstationDigitsAndTheAverageColumns) {
  const ToolRun r = tool({"series", "12", kSample, "--answers", "10", "--average", "5", "--envelope", "10", "--digits", "7"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto l = lines(r.out);
  EXPECT_EQ(l[0], "date,high,low,close,indicator,average,upper,lower");
  // The first 5 days have no 5-day average; day 6 has the mean of days 2 to 6.
  for (size_t d = 1; d <= 5; ++d) EXPECT_EQ(l[d].substr(l[d].size() - 3), ",,,") << l[d];
  // The average and envelope are passed as typed text, just as the options give them.
  ChartAnswers a;
  a.indicator = 12;
  a.answers = {"10"};
  a.average = "5";
  a.envelope = "10";
  const ChartOutcome c = runChart(readBytes(kSample), {}, a);
  // The first day with an average, one in the middle and the last day of the table.
  for (size_t d : {6u, 250u, 500u}) {
    const auto row = cells(l[d]);
    ASSERT_EQ(row.size(), 8u);
    EXPECT_EQ(row[4], valueText(c.indicator[d]));
    EXPECT_EQ(row[5], valueText(c.average[d]));
    EXPECT_EQ(row[6], valueText(c.upperEnvelope[d]));
    EXPECT_EQ(row[7], valueText(c.lowerEnvelope[d]));
    // Repeats the float arithmetic in this order, about 1.1 times the average for 10 percent. The
    // equality is exact, so a regrouped formula could differ in the last bit and fail.
    EXPECT_EQ(c.upperEnvelope[d], c.average[d] * (10.0f * 0.01f + 1.0f));
  }
  // The workstation's text of a few values, blanks removed.
  EXPECT_EQ(valueText(0.5f), ".5");
  // The value has eight digits, so seven-digit text must round it and use an exponent, while the
  // shortest exact text keeps all eight.
  EXPECT_EQ(valueText(-16777216.0f), "-1.677722E+07");
  EXPECT_EQ(shortestText(16777216.0f), "16777216");
  EXPECT_EQ(tool({"series", "12", kSample, "--answers", "10", "--digits", "6"}).status, 2);
}

TEST(SeriesCsv, ACentredAverageBeginsHalfAWindowEarlier) {
  const ToolRun r = tool({"series", "12", kSample, "--answers", "10", "--average", "10", "--centre"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto l = lines(r.out);
  // Days 11.. carry the 10-day average; centred by h = 5 it begins at day 6.
  EXPECT_EQ(cells(l[5])[5], "");
  // Day 11's average moves back h = 10 / 2 days, and 11 - 5 = 6.
  EXPECT_NE(cells(l[6])[5], "");
}

// ---------------------------------------------------------------------------
// Warnings and outputs.

TEST(SeriesWarnings, BreadthIndicatorsOverAllZeroBreadthWarn) {
  TempDir dir;
  const std::string file = dir.file("Z.PRN");
  writeBytes(file, datedFile(60, true));
  struct Case {
    std::vector<std::string> answers;
    int indicator;
    // Whether the warning is due can hang on an answer and not just on the indicator.
    bool warns;
  };
  // Indicator 1 warns with B but not with D, and indicator 3 with 2 but not with 1, so a check by
  // indicator number alone would fail this table.
  const std::vector<Case> cases = {
      {{"10"}, 4, true},        {{"10"}, 14, true},       {{"10"}, 12, false},
      {{"10", "B"}, 1, true},   {{"10", "D"}, 1, false},  {{"2", "10"}, 3, true},
      {{"1", "10"}, 3, false},  {{"B", "10"}, 15, true},  {{"10", "C"}, 22, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"series", std::to_string(c.indicator), file};
    // Passes each answer with its own --answer, the form that needs no splitting at semicolons.
    for (const std::string& a : c.answers) args.insert(args.end(), {"--answer", a});
    const ToolRun r = tool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // A warning goes to standard error and leaves the status at 0; rows that should not warn must
    // show no warning of any kind.
    EXPECT_EQ(r.err.find("warning: ") != std::string::npos, c.warns) << c.indicator << ": " << r.err;
    if (c.warns) {
      EXPECT_NE(r.err.find("reads breadth (advances and declines), which is 0 on every day"), std::string::npos);
    }
  }
  // A number the menu leaves out (19, 25) runs and says it computes nothing.
  const ToolRun offMenu = tool({"series", "19", file});
  EXPECT_EQ(offMenu.status, 0) << offMenu.err;
  EXPECT_NE(offMenu.err.find("warning: indicator 19 is not on the menu and computes nothing: its line is 0 on every day"),
            std::string::npos)
      << offMenu.err;
}

TEST(ChartOutput, PicturesTakeTheBasRuleAndPngsTheirScale) {
  TempDir dir;
  const std::string base = dir.file("AD");
  ASSERT_EQ(tool({"chart", "4", kSample, "--answers", "10", "-o", base}).status, 0);
  // The output was named without an extension, and the picture is found under the name with .BAS
  // added.
  const std::string picture = readBytes(base + ".BAS");
  ASSERT_EQ(picture.size(), kPictureFileBytes);

  ASSERT_EQ(tool({"chart", "4", kSample, "--answers", "10", "--png", "-o", dir.file("ad.png")}).status, 0);
  ScreenImage image;
  decodePicture(picture, image);
  // Equal bytes show both that the chart is the same picture and that --png without --scale means
  // the doubled size.
  EXPECT_EQ(readBytes(dir.file("ad.png")), encodeRasterPng(image, PngScale::Doubled))
      << "the png command's image of the same picture";

  const ToolRun big = tool({"chart", "4", kSample, "--answers", "10", "--png", "--scale", "3", "-o", "-"});
  ASSERT_EQ(big.status, 0);
  // The height's last byte is at offset 23, so the header must be there before word reads it.
  ASSERT_GT(big.out.size(), 24u);
  // Reads a big-endian 32-bit number, as PNG stores them. The step through uint8_t matters where
  // char is signed: a byte of 0x80 or more would otherwise spread its sign over the higher bits.
  auto word = [&](size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(big.out[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(big.out[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(big.out[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(big.out[at + 3]));
  };
  // The signature's first byte is not a letter, so the name is looked for from offset 1.
  EXPECT_EQ(big.out.substr(1, 3), "PNG");
  // At scale 3 the size is 3 x 640 by 3 x 400. The width follows the 8-byte signature and the
  // chunk's 4-byte length and 4-byte type, hence offset 16.
  EXPECT_EQ(word(16), 1920u);  // IHDR width
  EXPECT_EQ(word(20), 1200u);  // IHDR height

  EXPECT_EQ(tool({"chart", "4", kSample, "--answers", "10", "--png", "--scale", "9", "-o", "-"}).status, 2);
  EXPECT_EQ(tool({"chart", "4", kSample, "--answers", "10", "--scale", "2", "-o", dir.file("x.png")}).status, 2)
      << "a scale without --png";
  EXPECT_EQ(tool({"chart", "4", kSample, "--answers", "10"}).status, 2) << "a picture needs -o";
  EXPECT_EQ(tool({"series", "4", kSample, "--answers", "10", "--png"}).status, 2);
}

TEST(ChartOutput, AnExistingFileIsReplacedOnlyWithForce) {
  TempDir dir;
  const std::string out = dir.file("ad.csv");
  writeBytes(out, "keep");
  const ToolRun refused = tool({"series", "4", kSample, "--answers", "10", "-o", out});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("already exists (--force replaces it)"), std::string::npos);
  // The refusal must leave the old contents whole, not an emptied file.
  EXPECT_EQ(readBytes(out), "keep");
  EXPECT_EQ(tool({"series", "4", kSample, "--answers", "10", "-o", out, "--force"}).status, 0);
  // rfind with position 0 matches only at the start, so this asks whether the file now begins with
  // the CSV header.
  EXPECT_EQ(readBytes(out).rfind("date,", 0), 0u);
  // A pipe (or a device such as /dev/null) is not renamed over, --force or not.
  const std::string pipe = dir.file("pipe");
  // Nothing reads from this pipe, and opening such a pipe for writing normally blocks, so the
  // refusal has to come before any plain open or the test would hang.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const ToolRun refusedPipe = tool({"series", "4", kSample, "--answers", "10", "-o", pipe, "--force"});
  EXPECT_EQ(refusedPipe.status, 1);
  EXPECT_NE(refusedPipe.err.find("not a regular file"), std::string::npos) << refusedPipe.err;
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  // The data file read is never the output, --force or not.
  const std::string data = dir.file("DJ.PRN");
  // A copy stands in as input, since a failure here could overwrite the file.
  writeBytes(data, readBytes(kSample));
  // Both commands are tried, because the CSV and the picture must each respect the rule.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"series", "4", data, "--answers", "10", "-o", data, "--force"},
           {"chart", "4", data, "--answers", "10", "--png", "-o", data, "--force"}}) {
    const ToolRun same = tool(args);
    EXPECT_EQ(same.status, 1) << args[0];
    EXPECT_NE(same.err.find("DJ.PRN: is the same file as the input"), std::string::npos) << same.err;
  }
  EXPECT_EQ(readBytes(data), readBytes(kSample));
}

TEST(ChartOutput, DataFileFaultsCarryTheWorkstationsMessages) {
  TempDir dir;
  const ToolRun missing = tool({"series", "4", dir.file("NONE.PRN"), "--answers", "10"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("NONE.PRN: No such file or directory"), std::string::npos)
      << "a file that is not there gets the system's reason, as in the other commands: " << missing.err;
  // The file stops after a date and one price, in the middle of a day's values, which gives the
  // end-of-input message and not a shorter table.
  writeBytes(dir.file("CUT.PRN"), " 860110 \r\n 1530.96 \r\n");
  const ToolRun cut = tool({"series", "4", dir.file("CUT.PRN"), "--answers", "10"});
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.err.find("CUT.PRN: Input past end"), std::string::npos) << cut.err;
  // Zero, a fraction and a number past the last indicator are faults of the command line, so
  // status 2.
  EXPECT_EQ(tool({"series", "0", kSample}).status, 2);
  EXPECT_EQ(tool({"series", "4.5", kSample}).status, 2);
  EXPECT_EQ(tool({"series", "28", kSample}).status, 2);
}

// ---------------------------------------------------------------------------
// The catalogue rows against their computations.

// With every row's usual answers on the sample: the lead-in days hold the
// value the chart copies into them (that of the first day after them, or the
// constant), and the first two days after them differ, so the lead-in is
// neither too long nor too short.
TEST(CatalogueRows, UsualAnswersRunAndTheLeadInEndsWhereTheCopiedValueDoes) {
  const std::string bytes = readBytes(kSample);
  for (const IndicatorEntry& e : indicatorCatalogue()) {
    const ChartOutcome c = runChart(bytes, {}, usualAnswers(e));
    // Becomes the last day of the unbroken lead-in that starts at day 1; 0 means there is none.
    // Element 0 is not a day and is not looked at.
    size_t last = 0;
    while (last + 1 < c.leadIn.size() && c.leadIn[last + 1]) ++last;
    // The lead-in must be one run at the start: a flagged day after a gap fails.
    for (size_t d = last + 1; d < c.leadIn.size(); ++d) EXPECT_FALSE(c.leadIn[d]) << e.number << ": day " << d;
    if (last == 0) continue;
    // The fill kind decides what the lead-in days should hold: the constant 1, the value of the
    // first day after them, or 0.
    const float copied = e.leadIn.fill == LeadIn::Fill::One ? 1.0f
                         : e.leadIn.fill == LeadIn::Fill::FromDay ? c.indicator[last + 1]
                                                                  : 0.0f;
    for (size_t d = 1; d <= last; ++d) EXPECT_EQ(c.indicator[d], copied) << e.number << ": day " << d;
    // Days the computation never wrote read 0 like many computed ones; a
    // fill's end shows where the copied value stops.
    if (e.leadIn.fill != LeadIn::Fill::None) {
      // For indicator 4 with N = 10, last is 11 and days 1 to 11 repeat day 12. Were the row's
      // lead-in a day short, days 11 and 12 would be compared here and found equal; a day too
      // long, and day 12 would have to equal day 13 above.
      EXPECT_NE(c.indicator[last + 1], c.indicator[last + 2]) << e.number << ": day " << last + 1;
    }
  }
}

TEST(CatalogueRows, TheListAndTheDocsIndexShowEveryRowsQuestions) {
  const ToolRun list = tool({"series", "--list"});
  ASSERT_EQ(list.status, 0);
  const std::string docs = readBytes(std::string(QV_SOURCE_DIR) + "/docs/indicators.md");
  for (const IndicatorEntry& e : indicatorCatalogue()) {
    // The newlines on both sides require the label to have a line to itself, so it cannot match as
    // part of a longer one.
    EXPECT_NE(list.out.find("\n" + std::string(e.label) + "\n"), std::string::npos) << e.label;
    // The leading newline and the closing bar pin down the whole number: the search for 4 does not
    // stop at 14.
    const std::string row = "\n| " + std::to_string(e.number) + " |";
    const size_t at = docs.find(row);
    // Has to stop the test here, since at + 1 would wrap to 0 for a row not found and the text cut
    // out below would be some other line.
    ASSERT_NE(at, std::string::npos) << "docs index row " << e.number;
    // Cuts out the one table row, without its newlines, so a prompt shown only in another
    // indicator's row does not count.
    const std::string docsRow = docs.substr(at + 1, docs.find('\n', at + 1) - at - 1);
    for (const Question& q : e.questions) {
      EXPECT_NE(list.out.find("\"" + std::string(q.prompt) + "\""), std::string::npos) << q.prompt;
      EXPECT_NE(docsRow.find("`\"" + std::string(q.prompt) + "\"`"), std::string::npos) << docsRow;
    }
    // The usual answers must appear as the catalogue writes them, semicolons included, between
    // backquotes.
    EXPECT_NE(docsRow.find("`" + std::string(e.usualAnswers) + "`"), std::string::npos) << docsRow;
  }
}

TEST(ToolHelp, SeriesAndChartHaveTheirHelpAndTheToolsHelpPointsToTheIndex) {
  // Help is reached in two ways, by --help after the command and by the help command; each must
  // print the command's text and nothing else on standard output.
  EXPECT_EQ(tool({"series", "--help"}).out, std::string(seriesHelp()));
  EXPECT_EQ(tool({"help", "chart"}).out, std::string(chartHelp()));
  EXPECT_NE(tool({"--help"}).out.find("docs/indicators.md"), std::string::npos);
}

}  // namespace
}  // namespace qv
