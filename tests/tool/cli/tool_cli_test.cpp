// The import command through its command line: each option of the CSV
// reading reaches it (a file read one way without the option, another with
// it), and a long list of warnings is cut after twenty.
#include "tool/cli/tool_cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace qv {
namespace {

using test::ToolRun;
using test::tool;

using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Runs whole imports in this process and judges them by exit status, by a part of the error text
// and by a value read back from the file written. The first test takes a table of options and
// imports the same CSV twice for each, without the option and then with it, through one pair of
// paths in a scratch directory. The second makes more implausible rows than are listed singly and
// checks where the list stops.
const std::string kHeader = "date,high,low,close,advances,declines\n";

// An empty part is found in any string, so an Outcome that leaves `said` empty asks nothing of the
// error text.
bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// What one import gives: its status, a part of what it says, and for a file
// written the stored value of a field of one day (the first unless said).
struct Outcome {
  int status = kExitDone;
  std::string said;
  // A pointer to member lets a table row choose which stored field to compare; null means that the
  // file is not read back.
  float DayRow::*field = nullptr;
  float value = 0.0f;
  // Counts from 0 in the stored order, after any sorting.
  size_t day = 0;
};

struct OptionCase {
  std::vector<std::string> options;
  std::string csv;
  // The two outcomes must differ, or the case would pass with the option ignored.
  Outcome without, with;
};

TEST(ToolCli, EachCsvReadingOptionReachesTheReading) {
  // In the --sort case the days run 13, 10, 14, neither rising nor falling, so the import is
  // refused without the option; with it the 10th comes first and its high of 4 is the one stored.
  // In the --century case day 1 is 2000-01-03, stored as 103 without the option and as 1000103
  // with it.
  const OptionCase cases[] = {
      {{"--no-breadth"}, "date,high,low,close\n1986-01-10,3,1,2\n",
       {kExitBadInput, "the header has no \"advances\" or \"declines\" column"}, {kExitDone, "", &DayRow::close, 2.0f}},
      {{"--sort"}, kHeader + "1986-01-13,3,1,2,5,6\n1986-01-10,4,1,2,5,6\n1986-01-14,3,1,2,5,6\n",
       {kExitBadInput, "(--sort orders them)"}, {kExitDone, "", &DayRow::high, 4.0f}},
      {{"--decimal-comma"}, "date;high;low;close;advances;declines\n1986-01-10;3,5;1;2;5;6\n",
       {kExitBadInput, "(for a decimal comma give --decimal-comma)"}, {kExitDone, "", &DayRow::high, 3.5f}},
      {{"--strict"}, kHeader + "1986-01-10,1,3,2,5,6\n",
       {kExitDone, "line 2: low 3 is above high 1", &DayRow::low, 3.0f},
       {kExitBadInput, "(--strict refuses such rows)"}},
      // 29 February of year 00 is a day only in 2000.
      {{"--in-2000s"}, kHeader + "000229,3,1,2,5,6\n",
       {kExitBadInput, "\"000229\" is not a date of 1900-2099"}, {kExitDone, "", &DayRow::date, 229.0f}},
      {{"--century"}, kHeader + "1999-12-31,3,1,2,5,6\n2000-01-03,3,1,2,5,6\n",
       {kExitDone, "", &DayRow::date, 103.0f, 1}, {kExitDone, "", &DayRow::date, 1000103.0f, 1}},
      // Column names with commas in them: as many commas as semicolons.
      {{"--separator", ";"}, "Trade,Date;High,Price;Low,Price;Close,Price;Adv,Issues;Decl\n1986-01-10;3;1;2;5;6\n",
       {kExitBadInput, "give --separator"}, {kExitDone, "", &DayRow::declines, 6.0f}},
      {{"--columns", "date,high,low,close,advances,declines"}, "1986-01-10,3,1,2,5,6\n",
       {kExitBadInput, "name the columns with --columns"}, {kExitDone, "", &DayRow::high, 3.0f}},
      {{"--column", "close=Price"}, "date,high,low,Price,advances,declines\n1986-01-10,3,1,2,5,6\n",
       {kExitBadInput, "give --column close=Price"}, {kExitDone, "", &DayRow::close, 2.0f}},
      {{"--date-format", "%d%m%Y"}, kHeader + "10011986,3,1,2,5,6\n",
       {kExitBadInput, "--date-format gives its form"}, {kExitDone, "", &DayRow::date, 860110.0f}},
  };
  TempDir dir;
  const std::string in = dir.file("in.csv"), out = dir.file("DJ.PRN");
  for (const OptionCase& c : cases) {
    writeBytes(in, c.csv);
    for (const bool given : {false, true}) {
      std::vector<std::string> args = {"import"};
      if (given) args.insert(args.end(), c.options.begin(), c.options.end());
      args.insert(args.end(), {in, out});
      const Outcome& want = given ? c.with : c.without;
      const std::string what = c.options[0] + (given ? " given" : " not given");
      const ToolRun r = tool(args);
      EXPECT_EQ(r.status, want.status) << what << "\n" << r.err;
      EXPECT_TRUE(contains(r.err, want.said)) << what << "\n" << r.err;
      // A refused import has no stored value to look at, and its wrong status has been reported
      // already.
      if (want.field != nullptr && r.status == kExitDone) {
        const DataFileDays stored = readDataFileDays(readBytes(out));
        // Stops here on a short file, since the next line indexes the day.
        ASSERT_GT(stored.days.size(), want.day) << what;
        // Exact comparison is sound because the values in the table, such as 3.5 and 1000103, are
        // all held exactly by a float.
        EXPECT_EQ(stored.days[want.day].*want.field, want.value) << what;
      }
      // Clears the way for the next run, so that a value read back comes from the run being
      // checked. When there is no file, remove returns false and does not throw.
      std::filesystem::remove(out);
    }
  }
}

TEST(ToolCli, TwentyImplausibleRowsAreSaidThenTheRestCounted) {
  TempDir dir;
  const std::string in = dir.file("in.csv");
  std::string csv = kHeader;
  for (int d = 1; d <= 21; ++d) csv += "1986-01-" + std::string(d < 10 ? "0" : "") + std::to_string(d) + ",1,3,2,5,6\n";
  writeBytes(in, csv);
  const ToolRun r = tool({"import", in, dir.file("DJ.PRN")});
  EXPECT_EQ(r.status, kExitDone) << r.err;
  // Lines of the error stream without this prefix are passed over below, so other messages do not
  // disturb the count.
  const std::string prefix = "quorvante-tool import: warning: " + in + ": ";
  std::vector<std::string> warnings;
  std::istringstream lines(r.err);
  for (std::string l; std::getline(lines, l);)
    if (l.starts_with(prefix)) warnings.push_back(l.substr(prefix.size()));
  // Twenty rows named and one line counting the rest; the indexes 19 and 20 below rely on it.
  ASSERT_EQ(warnings.size(), 21u) << r.err;
  EXPECT_EQ(warnings[0], "line 2: low 3 is above high 1");
  EXPECT_EQ(warnings[19], "line 21: low 3 is above high 1");
  EXPECT_EQ(warnings[20], "... and 1 more implausible rows (--strict refuses them)");
}

}  // namespace
}  // namespace qv
