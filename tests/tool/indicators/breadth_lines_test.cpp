// `series` and `chart` with the breadth lines by name: the CSV's columns and
// cells, values that do not depend on the days chosen, the days a ratio
// leaves undefined, the options each name takes, and the chart's line.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_file.h"
#include "indicators/breadth_measures.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"
#include "tool/indicators/chart_engine.h"
#include "tool/indicators/indicator_commands.h"
#include "tool/indicators/series_csv.h"
#include "tool/cli/tool_cli.h"

namespace qv {
namespace {

using test::ToolRun;
using test::tool;
using test::lines;

using test::TempDir;
using test::writeBytes;

// The tests count on this file holding 500 days: 501 lines with the CSV header, and the offset of
// 400 used to line up the last 100. A change to the data file means changing those numbers too.
const std::string kSample = std::string(QV_SOURCE_DIR) + "/data/DJ.PRN";

// Reads n + 1 comma-separated fields and returns the last one, counting from 0. A line with too
// few fields gives "", just as an empty cell does, so a check against "" cannot tell the two
// apart.
std::string cell(const std::string& line, size_t n) {
  std::istringstream in(line);
  std::string c;
  for (size_t i = 0; i <= n; ++i)
    if (!std::getline(in, c, ',')) return "";
  return c;
}

// Days 1986-01-06 on, one a day, with the breadth given.
std::vector<DayRow> breadthDays(const std::vector<std::pair<float, float>>& ad) {
  std::vector<DayRow> rows;
  // Adding 1 to a YYMMDD number is the next day only within a month, so from 860106 this serves at
  // most 26 rows, up to 860131.
  float date = 860106.0f;
  for (const auto& [a, d] : ad) {
    rows.push_back(storedDay(date, 110.0f, 90.0f, 100.0f, a, d));
    date += 1.0f;
  }
  return rows;
}

// A - D: 2, -1, 3, 4, -2; day 6 has no issues.
const std::vector<std::pair<float, float>> kBreadth = {{5, 3}, {2, 3}, {4, 1}, {6, 2}, {1, 3}, {0, 0}, {3, 1}};

// Joins column n of every line after the header with semicolons. An empty cell still gets its
// separator, so an undefined day shows as two semicolons in a row.
std::string column(const ToolRun& r, size_t n) {
  std::string s;
  const auto l = lines(r.out);
  for (size_t i = 1; i < l.size(); ++i) s += (i > 1 ? ";" : "") + cell(l[i], n);
  return s;
}

TEST(BreadthLineSeries, ColumnsAndCellsOfEachLine) {
  TempDir dir;
  const std::string data = dir.file("B.PRN");
  writeBytes(data, encodeDataFile(breadthDays(kBreadth)));

  const ToolRun ad = tool({"series", "ad-line", data});
  ASSERT_EQ(ad.status, 0) << ad.err;
  EXPECT_EQ(lines(ad.out)[0], "date,high,low,close,indicator");
  EXPECT_EQ(lines(ad.out)[1], "1986-01-06,110,90,100,2");
  // The running sum of A - D: 2, 2 - 1 = 1, 1 + 3 = 4, 4 + 4 = 8, 8 - 2 = 6, then 6 again for the
  // day without issues, and 6 + 2 = 8.
  EXPECT_EQ(column(ad, 4), "2;1;4;8;6;6;8");
  EXPECT_NE(ad.err.find("wrote ad-line (advance-decline line), 7 days"), std::string::npos) << ad.err;

  // Each cell is the float the computation gives, in its shortest text.
  const std::vector<DayRow> rows = breadthDays(kBreadth);
  // Joins the values as column() joins the cells, with NaN as an empty text, so one string
  // comparison covers both the values and the days left undefined.
  auto expected = [](const std::vector<float>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i > 0 ? ";" : "") + (std::isnan(v[i]) ? "" : shortestText(v[i]));
    return s;
  };
  EXPECT_EQ(column(tool({"series", "mcclellan", data}), 4), expected(computeMcClellanOscillator(rows, false).value));
  const ToolRun ratio = tool({"series", "summation", data, "--ratio-adjusted", "--start", "1000"});
  EXPECT_EQ(column(ratio, 4), expected(computeSummationIndex(rows, true, 1000.0f).value));
  EXPECT_EQ(cell(lines(ratio.out)[6], 4), "") << "no issues on day 6: no ratio";
  EXPECT_NE(ratio.err.find("summation (McClellan summation index, ratio-adjusted)"), std::string::npos);

  const ToolRun zweig = tool({"series", "zweig", data, "--average", "3"});
  ASSERT_EQ(zweig.status, 0) << zweig.err;
  EXPECT_EQ(lines(zweig.out)[0], "date,high,low,close,indicator,thrust,average,upper,lower");
  // The expected values are computed without the average's length, so this also holds that
  // --average 3 leaves the indicator column alone.
  EXPECT_EQ(column(zweig, 4), expected(computeZweigBreadthThrust(rows).value));
  EXPECT_EQ(column(zweig, 5), "0;0;0;0;0;;0");

  // --lead-in writes what the chart holds on an undefined day: the day before.
  const ToolRun held = tool({"series", "zweig", data, "--lead-in"});
  // Day 6 is undefined, so its indicator must repeat day 5's cell, and its thrust cell is 0 where
  // the run without --lead-in left it empty.
  EXPECT_EQ(cell(lines(held.out)[6], 4), cell(lines(held.out)[5], 4));
  EXPECT_EQ(cell(lines(held.out)[6], 5), "0");
}

// The lines run over the file's days up to the table's last, so a shorter
// table shows the same values on its days.
TEST(BreadthLineSeries, TheDaysChosenDoNotChangeTheValues) {
  for (const char* name : {"ad-line", "mcclellan", "summation", "zweig"}) {
    const auto all = lines(tool({"series", name, kSample}).out);
    ASSERT_EQ(all.size(), 501u) << name;
    const auto last100 = lines(tool({"series", name, kSample, "--days-back", "100"}).out);
    ASSERT_EQ(last100.size(), 101u);
    // Line i of the short table is day 400 + i of the full one: i = 1 meets day 401 and i = 100
    // meets day 500. Whole lines are compared, so dates and prices must agree as well.
    for (size_t i = 1; i <= 100; ++i) EXPECT_EQ(last100[i], all[400 + i]) << name << " day " << i;
    const auto upTo = lines(tool({"series", name, kSample, "--to", "1987-06-30"}).out);
    const std::string lastDay = upTo.back();
    bool found = false;
    // The line is looked up by its full text, date included, so only the same day with the same
    // values counts as found.
    for (const std::string& l : all) found = found || l == lastDay;
    EXPECT_TRUE(found) << name << ": " << lastDay;
  }
}

// One refused command line. The loop puts "series" before the arguments and the sample file after
// them; the message need only appear somewhere in the error output.
struct OptionCase {
  std::vector<std::string> args;  // after "series"
  const char* message;
};

TEST(BreadthLineSeries, EachNameTakesOnlyItsOptions) {
  // 1e39 is well formed but beyond the largest float, about 3.4e38, so it is refused with the same
  // message as a text that is no number.
  const OptionCase cases[] = {
      {{"ad-line", "--ratio-adjusted"}, "--ratio-adjusted is for mcclellan and summation, not ad-line"},
      {{"zweig", "--ratio-adjusted"}, "--ratio-adjusted is for mcclellan and summation, not zweig"},
      {{"mcclellan", "--start", "1000"}, "--start is for summation, not mcclellan"},
      {{"summation", "--start", "a lot"}, "--start takes a number such as 1000, not 'a lot'"},
      {{"summation", "--start", "1e39"}, "--start takes a number such as 1000, not '1e39'"},
      {{"zweig", "--answers", "10"}, "zweig asks no questions: it takes no --answers"},
      {{"4", "--answers", "10", "--ratio-adjusted"}, "--ratio-adjusted is for a named breadth line"},
      {{"mcclelan"}, "no indicator is named 'mcclelan' (--list shows them)"},
      {{"--ratio-adjusted=yes", "mcclellan"}, "option '--ratio-adjusted' takes no value"},
  };
  for (const OptionCase& c : cases) {
    std::vector<std::string> args = {"series"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(kSample);
    const ToolRun r = tool(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST(BreadthLineSeries, NoBreadthIsWarnedOfAndLeavesTheRatiosEmpty) {
  TempDir dir;
  const std::string data = dir.file("P.PRN");
  writeBytes(data, encodeDataFile(breadthDays({{0, 0}, {0, 0}, {0, 0}})));
  const ToolRun r = tool({"series", "mcclellan", data, "--ratio-adjusted"});
  ASSERT_EQ(r.status, 0);
  // Three empty cells joined by two semicolons. The run still ends with status 0, since missing
  // breadth is a warning and not an error.
  EXPECT_EQ(column(r, 4), ";;");
  EXPECT_NE(r.err.find("warning: mcclellan (McClellan oscillator, ratio-adjusted) reads breadth"), std::string::npos)
      << r.err;
  // Without a ratio nothing is divided by the zero issues, so the sum stays defined at 0.
  EXPECT_EQ(column(tool({"series", "ad-line", data}), 4), "0;0;0");
}

// The chart draws the series' values as its line: the engine hands the
// chart the values the CSV shows, undefined days holding the day before.
TEST(BreadthLineChart, TheLineIsTheSeriesAndThePictureIsWritten) {
  TempDir dir;
  const std::string data = dir.file("B.PRN");
  writeBytes(data, encodeDataFile(breadthDays(kBreadth)));
  ChartAnswers a;
  a.breadthLine = BreadthLineChoice{breadthLineEntry("mcclellan"), true, 0.0f};
  const ChartOutcome c = runChart(test::readBytes(data), {}, a);
  const std::vector<float> want = computeMcClellanOscillator(breadthDays(kBreadth), true).value;
  // The chart's arrays count days from 1 and the computed values from 0. Taking want[d - 2] for an
  // undefined day works only while day 1 is defined and no two undefined days adjoin; in kBreadth
  // only day 6 has no issues.
  for (size_t d = 1; d <= want.size(); ++d) {
    EXPECT_EQ(c.indicator[d], std::isnan(want[d - 1]) ? want[d - 2] : want[d - 1]) << d;
    EXPECT_EQ(c.leadIn[d], std::isnan(want[d - 1])) << d;
  }

  const ToolRun r = tool({"chart", "summation", data, "--start", "1000", "-o", dir.file("SUM")});
  ASSERT_EQ(r.status, 0) << r.err;
  // The output was named SUM, without an extension; the picture is found under SUM.BAS.
  EXPECT_EQ(test::readBytes(dir.file("SUM.BAS")).size(), 16512u);
  EXPECT_NE(r.err.find("wrote the chart of summation (McClellan summation index), 7 days"), std::string::npos);
}

// The CSV's fast path for two-decimal values against the general shortest
// form: every hundredth below 10,000, and floats of every kind.
TEST(SeriesCsvText, ShortestTextIsTheGeneralShortestForm) {
  // std::to_chars without a precision gives the shortest text that reads back as the same float.
  // It writes no terminating zero, so the returned pointer marks the end.
  auto general = [](float v) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  };
  int wrong = 0;
  std::string first;
  // Mismatches are counted and only the first is kept as text, so a fault shared by many of the
  // four million values gives one failure message. The count rises only when the texts differ,
  // because && stops before it otherwise.
  auto check = [&](float v) {
    if (shortestText(v) != general(v) && wrong++ == 0) first = general(v) + " written " + shortestText(v);
  };
  for (int cents = -1000000; cents <= 1000000; ++cents) {
    const float v = static_cast<float>(cents) / 100.0f;
    check(v);
    // The next float upward lies a hair off the hundredth, so a fast path that rounds to two
    // decimals without checking would be caught here.
    check(std::nextafter(v, 1e9f));
  }
  uint32_t bits = 12345u;
  for (int i = 0; i < 200000; ++i) {
    // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same bit patterns in
    // every run, so a failure can be repeated.
    bits = bits * 1664525u + 1013904223u;
    check(std::bit_cast<float>(bits));
  }
  // Both zeros, since -0 keeps its sign in the general text, and values on either side of 10,000
  // in both notations and signs.
  for (float v : {0.0f, -0.0f, 1e-5f, 10000.0f, 9999.99f, -9999.99f, 100000.0f, 0.1f, -0.05f}) check(v);
  EXPECT_EQ(wrong, 0) << "first: " << first;
}

TEST(BreadthLineList, TheListAndTheDocsNameEveryLine) {
  const ToolRun list = tool({"chart", "--list"});
  const std::string docs = test::readBytes(std::string(QV_SOURCE_DIR) + "/docs/indicators.md");
  for (const BreadthLineEntry& e : breadthLineEntries()) {
    // The line breaks on both sides make the name, two blanks and the title a whole line of the
    // list, so a name that is merely part of another line does not pass.
    EXPECT_NE(list.out.find("\n" + std::string(e.name) + "  " + std::string(e.title) + "\n"), std::string::npos);
    EXPECT_NE(docs.find("### " + std::string(e.name) + ": "), std::string::npos) << e.name;
  }
}

}  // namespace
}  // namespace qv
