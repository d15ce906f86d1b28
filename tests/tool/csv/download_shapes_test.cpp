// Downloads as users bring them, through the command line: each shape a
// small fixture made from the shared sample (downloads/make_downloads.py),
// imported as a user would type it, and what was written exported again
// and compared with the sample's own days, number for number.
#include "tool/cli/tool_cli.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace qv {
namespace {

using test::ToolRun;
using test::tool;
using test::lines;

using test::readBytes;
using test::TempDir;
using test::writeBytes;

// QV_SOURCE_DIR must come from the build as a string literal. It makes both paths independent of
// the directory the tests are run from. The closing slash lets a fixture's bare name be appended
// directly.
const std::string kDownloads = std::string(QV_SOURCE_DIR) + "/tests/tool/csv/downloads/";
const std::string kSample = std::string(QV_SOURCE_DIR) + "/data/sample.csv";

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// "1794.60" as export writes it: at most seven significant digits.
std::string sevenDigits(const std::string& number) {
  char buf[40];
  // Trailing zeros go, so "1794.60" gives "1794.6", and an eighth significant digit is rounded
  // away. Text without a number gives "0", since strtod returns 0 for it. Forty bytes hold the
  // longest %.7g result, exponent included.
  std::snprintf(buf, sizeof buf, "%.7g", std::strtod(number.c_str(), nullptr));
  return buf;
}

// The days the sample holds from `first` to `last` as export writes them,
// their years moved by `years`, with breadth 0 where `noBreadth`.
std::vector<std::string> sampleDays(const std::string& first, const std::string& last, int years = 0,
                                    bool noBreadth = false) {
  std::vector<std::string> out;
  for (const std::string& line : lines(readBytes(kSample))) {
    const std::string date = line.substr(0, 10);
    // ISO dates sort as text in date order, so comparing strings is enough, and both ends are
    // included. A line starting with a letter, as a header does, sorts after a `last` that starts
    // with a digit and is left out here, before stoi could throw on it.
    if (date < first || date > last) continue;
    std::vector<std::string> cells;
    std::istringstream l(line);
    // A plain split at commas, with no handling of quotes. The loop below reads cells 1 to 5
    // unchecked, so each sample row in the range needs six cells.
    for (std::string c; std::getline(l, c, ',');) cells.push_back(c);
    // Only the year is moved, after the range was checked, so `first` and `last` are the sample's
    // own dates: 1987-12-14 with 48 gives 2035-12-14. Month and day are kept as text, so moving 29
    // February to a common year would give a date that does not exist.
    std::string row = std::to_string(std::stoi(date.substr(0, 4)) + years) + date.substr(4);
    // Cells 1 to 3 are the prices, 4 and 5 the breadth. The std::string around "0" gives both
    // branches of the conditional one type.
    for (size_t i = 1; i < 6; ++i) row += "," + (noBreadth && i >= 4 ? std::string("0") : sevenDigits(cells[i]));
    out.push_back(row);
  }
  return out;
}

// What a data file holds, exported: its days, without the header.
std::vector<std::string> exported(const TempDir& dir, const std::string& dataFile, const std::vector<std::string>& more = {}) {
  const std::string csv = dir.file("back.csv");
  // Callers export several times into one directory under this one name. Removing the earlier file
  // keeps a failed export from being judged by the days of the one before.
  std::filesystem::remove(csv);
  std::vector<std::string> args = {"export", "-q", dataFile, csv};
  args.insert(args.end(), more.begin(), more.end());
  const ToolRun r = tool(args);
  // ASSERT_EQ returns without a value and so cannot stand in a function that returns a vector. A
  // failed export is recorded here and the function goes on.
  EXPECT_EQ(r.status, kExitDone) << r.err;
  std::vector<std::string> days = lines(readBytes(csv));
  // Erasing begin() of an empty vector is undefined, hence the check.
  if (!days.empty()) days.erase(days.begin());
  return days;
}

// One download: the import typed (@name is a fixture, OUT the data file),
// its status, parts of what it says, and for a file written the sample days
// it must hold.
struct Shape {
  // More than a label: the test below allows a "warning:" only where this text contains
  // "--no-breadth", so rewording a title can change the outcome.
  const char* what;
  std::vector<std::string> args;
  int status;
  // Each part is looked for anywhere in the error output, in no set order, whether the import
  // succeeds or fails.
  std::vector<std::string> says;
  // The default lets the refused imports leave the days out; they are compared only after
  // kExitDone.
  std::vector<std::string> days = {};
};

// Each row is run as its own import to one shared output name. A refused import must leave no
// file; an accepted one is exported again and must equal the sample days row for row. To add a
// shape, put its fixture in the downloads directory and add a row here.
TEST(DownloadShapes, EachImportsNumberForNumberOrSaysWhatToDo) {
  const std::string kColumns[] = {"--column", "date=Datum", "--column", "high=Hoch", "--column", "low=Tief",
                                  "--column", "close=Schluss", "--column", "advances=Gestiegen", "--column",
                                  "declines=Gefallen"};
  // Built ahead of the table because the mappings are appended from an array. The same fixture
  // also appears without them, where the import must name the missing columns in one message.
  std::vector<std::string> german = {"import", "@german_semicolons.csv", "OUT", "--decimal-comma"};
  german.insert(german.end(), std::begin(kColumns), std::end(kColumns));
  const Shape shapes[] = {
      {"US dates with two-digit years, newest first", {"import", "@us_short_years_newest_first.csv", "OUT"}, kExitDone,
       {"dates read as month/day/year", "the rows run newest first"}, sampleDays("1987-12-14", "1987-12-31")},
      {"a spreadsheet's 10-Jan-86", {"import", "@spreadsheet_month_names.csv", "OUT"}, kExitDone, {},
       sampleDays("1986-01-10", "1986-01-24")},
      {"German names: every missing column in one message",
       {"import", "@german_semicolons.csv", "OUT"}, kExitBadInput,
       {"line 1: the header has no \"date\", \"high\", \"low\", \"close\", \"advances\" or \"declines\" column",
        "give --column date=Datum --column high=Hoch --column low=Tief --column close=Schluss "
        "--column advances=Gestiegen --column declines=Gefallen"}},
      {"German names mapped, decimal commas", german, kExitDone, {"dates read as day.month.year"},
       sampleDays("1986-01-10", "1986-01-24")},
      {"quoted thousands and an Adj Close", {"import", "@quoted_thousands.csv", "OUT"}, kExitDone, {},
       sampleDays("1986-01-10", "1986-01-24")},
      {"null and empty rows", {"import", "@null_rows.csv", "OUT"}, kExitDone,
       {"2 rows without values (empty or null) skipped: lines 7 and 12"}, sampleDays("1986-02-10", "1986-02-21")},
      {"UTF-16LE Unicode text", {"import", "@unicode_text_le.txt", "OUT"}, kExitDone, {"read as UTF-16LE text"},
       sampleDays("1986-01-10", "1986-01-24")},
      {"UTF-16BE Unicode text", {"import", "@unicode_text_be.txt", "OUT"}, kExitDone, {"read as UTF-16BE text"},
       sampleDays("1986-01-10", "1986-01-24")},
      {"US prices with --date-format, ISO breadth",
       {"import", "--date-format", "%m/%d/%Y", "--breadth", "@breadth_iso.csv", "@prices_us.csv", "OUT"}, kExitDone, {},
       sampleDays("1986-01-10", "1986-01-24")},
      {"US prices, ISO breadth, each told from its file",
       {"import", "--breadth", "@breadth_iso.csv", "@prices_us.csv", "OUT"}, kExitDone, {},
       sampleDays("1986-01-10", "1986-01-24")},
      {"--breadth-date-format is the breadth file's",
       {"import", "--breadth", "@breadth_iso.csv", "--breadth-date-format", "%m/%d/%Y", "@prices_us.csv", "OUT"},
       kExitBadInput, {"breadth_iso.csv: line 2, column 1 (date): \"1986-01-10\" is not a date of 1900-2099 in the form --breadth-date-format '%m/%d/%Y'"}},
      {"a breadth file in the prices' own undetected form: --date-format serves both",
       {"import", "--date-format", "%d%m%Y", "--breadth", "@breadth_ddmmyyyy.csv", "@prices_ddmmyyyy.csv", "OUT"}, kExitDone,
       {"breadth_ddmmyyyy.csv: dates read in the form --date-format '%d%m%Y' gives"}, sampleDays("1986-01-10", "1986-01-24")},
      {"a history of 2035 keeps its century", {"import", "@history_2035.csv", "OUT"}, kExitDone,
       {"the dates are written as CYYMMDD numbers (2035-12-14 as 1351214", "351214 reads as 1935-12-14"},
       sampleDays("1987-12-14", "1987-12-31", 48)},
      {"rows of 1899", {"import", "@early_1899.csv", "OUT"}, kExitBadInput,
       {"line 2, column 1 (date): \"1899-12-22\" is a date of 1899", "--from 1900-01-01 leaves out the earlier rows"}},
      {"rows of 1899 left out by --from", {"import", "--from", "1900-01-01", "@early_1899.csv", "OUT"}, kExitDone,
       {"7 rows with dates the data file cannot number", "lines 2, 3, 4, 5, 6, 7 and 8"},
       sampleDays("1987-01-01", "1987-01-09", -87)},
      {"a row downloaded twice", {"import", "@repeated_row.csv", "OUT"}, kExitDone,
       {"wrote 6 days (1986-01-10 .. 1986-01-17), 1 repeated row skipped (line 5)"},
       sampleDays("1986-01-10", "1986-01-17")},
      {"a date twice with other values", {"import", "@repeated_date.csv", "OUT"}, kExitBadInput,
       {"line 7, column 1 (date): 1986-01-15 is the date of line 6 too, with other values"}},
      {"a week missing", {"import", "@missing_week.csv", "OUT"}, kExitDone,
       {"note: ", "more than 4 weekdays without a day", "1986-01-27 .. 1986-02-04 (7)"},
       [] {
         // The expected days are two stretches with a hole between them. From Monday 1986-01-27 to
         // Tuesday 1986-02-04 there are 5 + 2 = 7 weekdays, the "(7)" in the note.
         std::vector<std::string> d = sampleDays("1986-01-10", "1986-01-24");
         for (const std::string& s : sampleDays("1986-02-05", "1986-02-14")) d.push_back(s);
         return d;
       }()},
      {"prices only", {"import", "@prices_only.csv", "OUT"}, kExitBadInput, {"--no-breadth writes 0"}},
      {"prices only, --no-breadth", {"import", "--no-breadth", "@prices_only.csv", "OUT"}, kExitDone,
       {"warning: ", "written as 0 on every day (--no-breadth): the breadth indicators (1, 3, 4, 6,", ") will read 0"},
       sampleDays("1986-01-10", "1986-01-24", 0, true)},
      {"dates in words: the hint reads the first date", {"import", "@long_dates.csv", "OUT"}, kExitBadInput,
       {"--date-format '%A, %B %d, %Y' reads the first date, \"Friday, January 10, 1986\""}},
      {"dates in words, the hint taken", {"import", "--date-format", "%A, %B %d, %Y", "@long_dates.csv", "OUT"}, kExitDone,
       {}, sampleDays("1986-01-10", "1986-01-24")},
  };
  TempDir dir;
  const std::string out = dir.file("DJ.PRN");
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.what);
    std::vector<std::string> args;
    // Only a whole argument "OUT" or a leading "@" is replaced; options, formats and column
    // mappings pass through as typed.
    for (const std::string& a : s.args)
      args.push_back(a == "OUT" ? out : a.starts_with("@") ? kDownloads + a.substr(1) : a);
    // Without this, a file left by the previous shape would make a refused import look as if it
    // had written one, or stand in for a file that was not written.
    std::filesystem::remove(out);
    const ToolRun r = tool(args);
    EXPECT_EQ(r.status, s.status) << r.err;
    for (const std::string& part : s.says) EXPECT_TRUE(contains(r.err, part)) << part << "\nin:\n" << r.err;
    if (s.status != kExitDone) {
      EXPECT_FALSE(std::filesystem::exists(out));
      continue;
    }
    // Notes are allowed on a successful import, but a warning fails the shape unless its title
    // names --no-breadth.
    EXPECT_FALSE(contains(r.err, "warning:") && !contains(s.what, "--no-breadth")) << r.err;
    EXPECT_EQ(exported(dir, out), s.days);
  }
}

// No message is cut or carries a control byte: what a cell holds is shown escaped.
TEST(DownloadShapes, ControlBytesInACellAreShownEscaped) {
  TempDir dir;
  std::string le = readBytes(kDownloads + "unicode_text_le.txt");
  // Dropping the first two bytes takes away the byte-order mark and leaves the UTF-16LE text
  // itself unchanged.
  writeBytes(dir.file("no_mark.txt"), le.substr(2));
  // The NUL is added as a char because a literal with one inside would end there when converted to
  // a string. It takes the place of the date's tenth character.
  writeBytes(dir.file("nul.csv"), std::string("date,high,low,close,advances,declines\n1986-01-1") + '\0' + ",3,1,2,5,6\n");
  struct Case {
    const char* file;
    const char* says;
  };
  for (const Case& c : {Case{"no_mark.txt", "looks like UTF-16LE text without a byte-order mark"},
                        Case{"nul.csv", "line 2, column 1 (date): \"1986-01-1\\x00\" is not a date of 1900-2099"}}) {
    const ToolRun r = tool({"import", dir.file(c.file), dir.file("DJ.PRN")});
    EXPECT_EQ(r.status, kExitBadInput) << c.file;
    EXPECT_TRUE(contains(r.err, c.says)) << r.err;
    EXPECT_TRUE(contains(r.err, "\n")) << "the message goes on to its line end";
    // The cast matters where char is signed: bytes from 0x80 up would be negative and fail. Tabs
    // and carriage returns fail here too; the line feed is the one control byte below 0x20 let
    // through.
    for (const char ch : r.err) EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << c.file;
  }
}

// A history of 2035 and the next month, as imported now and as a file an
// earlier version wrote YYMMDD: no date is written twice or in another century.
TEST(DownloadShapes, AHistoryOf2035AndItsNextMonth) {
  TempDir dir;
  const std::string next = kDownloads + "next_2036.csv";
  // The history both routes must end with: the sample's December 1987 moved to 2035, then the one
  // new day, its values already in the form export writes.
  std::vector<std::string> both = sampleDays("1987-12-14", "1987-12-31", 48);
  both.push_back("2036-01-02,2015.25,1938.83,2015.25,1500,300");

  ASSERT_EQ(tool({"import", "-q", kDownloads + "history_2035.csv", dir.file("NEW.PRN")}).status, kExitDone);
  const ToolRun appended = tool({"append", dir.file("NEW.PRN"), next});
  EXPECT_EQ(appended.status, kExitDone) << appended.err;
  EXPECT_TRUE(contains(appended.err, "added 1 day (2036-01-02 .. 2036-01-02), 1 already held")) << appended.err;
  EXPECT_EQ(exported(dir, dir.file("NEW.PRN")), both);

  // Worked on as a copy, since append changes the file in place. The bytes are kept to show that a
  // refusal leaves it untouched.
  const std::string old = dir.file("OLD.PRN");
  const std::string oldBytes = readBytes(kDownloads + "HISTORY_2035_YYMMDD.PRN");
  writeBytes(old, oldBytes);
  std::ostringstream out, err;
  ASSERT_EQ(runTool({"export", old, dir.file("old.csv")}, out, err), kExitDone);
  EXPECT_TRUE(contains(err.str(), "all are taken as the 1900s (1935-12-14 .. 1935-12-31); --in-2000s takes them as the 2000s"))
      << "export says which century it took: " << err.str();

  // Without the option the file ends on 1935-12-31, so neither new row counts as held. 2035-12-31
  // would repeat the number 351231, while 360102 does rise but would read as 1936.
  const ToolRun refused = tool({"append", old, next});
  EXPECT_EQ(refused.status, kExitBadInput);
  for (const char* part :
       {"2035-12-31 (line 2) would be written 351231, which does not rise above the number of the file's last day, "
        "351231 (1935-12-31)",
        "2036-01-02 (line 3) would be written 360102, which reads back among the file's dates as 1936-01-02",
        "2 new days' date numbers do not read back as their dates after the file's last day",
        "--in-2000s reads them so", "nothing written"})
    EXPECT_TRUE(contains(refused.err, part)) << part << "\nin:\n" << refused.err;
  EXPECT_EQ(readBytes(old), oldBytes);
  EXPECT_EQ(tool({"append", "--replace", old, next}).status, kExitBadInput) << "--replace takes no misnumbered day";
  EXPECT_EQ(readBytes(old), oldBytes);

  // Read as the 2000s, 351231 is 2035-12-31, so that row is already held and only 360102 is added.
  const ToolRun in2000s = tool({"append", "--in-2000s", old, next});
  EXPECT_EQ(in2000s.status, kExitDone) << in2000s.err;
  EXPECT_TRUE(contains(in2000s.err, "added 1 day (2036-01-02 .. 2036-01-02), 1 already held")) << in2000s.err;
  // The new day's six values each take a line, and the closing 0x1A byte must still come last,
  // after them.
  EXPECT_TRUE(readBytes(old).ends_with(" 360102 \r\n 2015.25 \r\n 1938.83 \r\n 2015.25 \r\n 1500 \r\n 300 \r\n\x1A"));
  // The option is needed again for the export: the numbers are still YYMMDD and would otherwise
  // read as the 1900s.
  EXPECT_EQ(exported(dir, old, {"--in-2000s"}), both);
}

// A stretch of a data file is copied byte for byte; where its YYMMDD
// numbers would, on their own, read as another century, the copy says so.
TEST(DownloadShapes, AStretchThatWouldReadBackInAnotherCenturyIsWarnedOf) {
  TempDir dir;
  // Two days on each side of the century. The values are all alike because only the dates matter
  // here.
  writeBytes(dir.file("turn.csv"), "date,high,low,close,advances,declines\n1999-12-30,3,1,2,5,6\n1999-12-31,3,1,2,5,6\n"
                                   "2000-01-03,3,1,2,5,6\n2000-01-04,3,1,2,5,6\n");
  ASSERT_EQ(tool({"import", "-q", dir.file("turn.csv"), dir.file("TURN.PRN")}).status, kExitDone);
  EXPECT_TRUE(contains(readBytes(dir.file("TURN.PRN")), " 103 \r\n")) << "a history that turns keeps YYMMDD";
  // Leaving out the days of 1999 also removes the fall from 991231 to 103 that marked the turn, so
  // 103 on its own reads as 1900-01-03. The import still succeeds and only warns.
  const ToolRun slice = tool({"import", "--from", "2000-01-01", dir.file("TURN.PRN"), dir.file("Y2K.PRN")});
  EXPECT_EQ(slice.status, kExitDone) << slice.err;
  EXPECT_TRUE(contains(slice.err, "warning: " + dir.file("TURN.PRN") + ": day 3 keeps its number 103, which the new file "
                                  "alone reads as 1900-01-03, not 2000-01-03"))
      << slice.err;
  const std::string turn = readBytes(dir.file("TURN.PRN"));
  // The text from the first " 103 " line to the end of the file, end mark included, is what the
  // copy must hold.
  EXPECT_EQ(readBytes(dir.file("Y2K.PRN")), turn.substr(turn.find(" 103 \r\n"))) << "copied as it stands";
}

// The new days of an append are read as import reads them: a repeated row
// is counted in the closing line, and a week missing after the file's last
// day is noted.
TEST(DownloadShapes, AppendCountsRepeatedRowsAndNotesAMissingWeek) {
  TempDir dir;
  const std::string data = dir.file("DJ.PRN");
  // The file starts with one day, which the next download repeats. front() needs the sample to
  // hold that date.
  writeBytes(dir.file("first.csv"), "date,high,low,close,advances,declines\n" +
                                        sampleDays("1986-01-10", "1986-01-10").front() + "\n");
  ASSERT_EQ(tool({"import", "-q", dir.file("first.csv"), data}).status, kExitDone);
  // The download has six different days, 1986-01-10 to 1986-01-17, and one row twice: one day is
  // held, five are added, and the repeat is counted apart.
  const ToolRun repeated = tool({"append", data, kDownloads + "repeated_row.csv"});
  EXPECT_EQ(repeated.status, kExitDone) << repeated.err;
  EXPECT_TRUE(contains(repeated.err, "added 5 days (1986-01-13 .. 1986-01-17), 1 already held, 1 repeated row skipped (line 5)"))
      << repeated.err;
  writeBytes(dir.file("later.csv"), "date,high,low,close,advances,declines\n" +
                                        sampleDays("1986-01-27", "1986-01-27").front() + "\n");
  // This depends on the append before it, which made Friday 1986-01-17 the last day. The next is
  // Monday 1986-01-27, so five weekdays are missing, one more than the four allowed. The new file
  // holds a single day, so the gap shows only against the data file.
  const ToolRun gap = tool({"append", data, dir.file("later.csv")});
  EXPECT_EQ(gap.status, kExitDone) << gap.err;
  EXPECT_TRUE(contains(gap.err, "note: " + data + ": a stretch of more than 4 weekdays without a day (longer than "
                                "holidays): 1986-01-20 .. 1986-01-24 (5)"))
      << gap.err;
}

}  // namespace
}  // namespace qv
