// Importing CSV market history: one small file per download shape and the
// first day each gives, the faults each refused at its line and column, and
// the breadth file, the skipped rows, the order and the implausible rows.
#include "tool/csv/csv_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_file.h"
#include "core/number_format.h"
#include "tool/csv/csv_error.h"
#include "tool/csv/csv_records.h"
#include "tool/csv/csv_values.h"
#include "tool/csv/date_placement.h"

namespace qv {
namespace {

// Hands CSV text held in memory to importCsv and checks the days, warnings and notes that come
// back, or the line, column and wording of the CsvError thrown. Further tests go straight to the
// number reader, the record reader and the search for misread dates. Three of them hold a quick
// way against a slower reference over generated input, with fixed seeds so that a failure can be
// repeated. Many cases build on this header of six columns, which makes date column 1 and declines
// column 6 in the positions they expect.
const std::string kHeader = "date,high,low,close,advances,declines\n";

struct Shape {
  // Names the shape in a failure message, since all shapes share one loop.
  const char* what;
  std::string csv;
  CsvImportOptions options;
};

// Lets a table row set options inside its initializer: `set` changes a default CsvImportOptions in
// place and the result is returned, so a row spells out only what differs from the defaults.
CsvImportOptions with(auto&& set) {
  CsvImportOptions o;
  set(o);
  return o;
}

// Every shape holds 1986-01-10 (high 1530.96, low 1500.57, close 1513.53,
// 800 up, 808 down) and 1986-01-13 (close 1520.53).
TEST(CsvImport, DownloadShapes) {
  // The byte order mark is a literal of its own because a hex escape takes in every hex digit
  // after it, and the D and a of Date are such digits. In the US shape 01/13 settles the order,
  // there being no month 13. In the shape with a Price column, Close holds zeros, so a close of
  // 1513.53 proves that the column named was the one read. The newest-first shape must still come
  // out with the 10th as its first day.
  const Shape shapes[] = {
      {"plain, columns in any order and case, extra columns, BOM, CR LF",
       "\xEF\xBB\xBF" "Date,Open,HIGH,Low,Close,Adj Close,Volume,Declining,Advancing\r\n"
       "1986-01-10,1520.00,1530.96,1500.57,1513.53,99.5,1234567,808,800\r\n"
       "1986-01-13,1,1526.83,1502.29,1520.53,99.6,7654321,691,907\r\n", {}},
      {"semicolons and decimal commas",
       "Date;High;Low;Close;Advances;Declines\n10.01.1986;1.530,96;1500,57;1513,53;800;808\n"
       "13.01.1986;1526,83;1502,29;1520,53;907;691\n",
       with([](CsvImportOptions& o) { o.decimalComma = true; })},
      {"tabs", "date\thigh\tlow\tclose\tadv\tdecl\n1986-01-10\t1530.96\t1500.57\t1513.53\t800\t808\n"
               "1986-01-13\t1526.83\t1502.29\t1520.53\t907\t691\n", {}},
      {"quoted thousands separators",
       kHeader + "1986-01-10,\"1,530.96\",\"1,500.57\",\"1,513.53\",800,808\n1986-01-13,\"1,526.83\",\"1,502.29\",\"1,520.53\",907,691\n", {}},
      {"US dates, told by 01/13", kHeader + "01/10/1986,1530.96,1500.57,1513.53,800,808\n01/13/1986,1526.83,1502.29,1520.53,907,691\n", {}},
      {"month names", "Date,High,Low,Close,Advancing Issues,Declining Issues\n\"Jan 10, 1986\",1530.96,1500.57,1513.53,800,808\n"
                      "\"Jan 13, 1986\",1526.83,1502.29,1520.53,907,691\n", {}},
      {"--date-format day first", kHeader + "10.01.1986,1530.96,1500.57,1513.53,800,808\n13.01.1986,1526.83,1502.29,1520.53,907,691\n",
       with([](CsvImportOptions& o) { o.dateFormat = "%d.%m.%Y"; })},
      {"--date-format month names", kHeader + "\"January 10, 1986\",1530.96,1500.57,1513.53,800,808\n\"Jan 13, 1986\",1526.83,1502.29,1520.53,907,691\n",
       with([](CsvImportOptions& o) { o.dateFormat = "%b %d, %Y"; })},
      {"YYYYMMDD", kHeader + "19860110,1530.96,1500.57,1513.53,800,808\n19860113,1526.83,1502.29,1520.53,907,691\n", {}},
      {"year first with slashes", kHeader + "1986/01/10,1530.96,1500.57,1513.53,800,808\n1986/01/13,1526.83,1502.29,1520.53,907,691\n", {}},
      {"a time after the date", kHeader + "1986-01-10 00:00:00,1530.96,1500.57,1513.53,800,808\n1986-01-13 00:00:00,1526.83,1502.29,1520.53,907,691\n", {}},
      {"newest first", kHeader + "1986-01-13,1526.83,1502.29,1520.53,907,691\n1986-01-10,1530.96,1500.57,1513.53,800,808\n", {}},
      {"null and empty rows", kHeader + "1986-01-10,1530.96,1500.57,1513.53,800,808\n1986-01-11,null,null,null,null,null\n"
                              "1986-01-13,1526.83,1502.29,1520.53,907,691\n,,,,,\n", {}},
      {"a Price column named on the command line",
       "Date,High,Low,Price,Close,NYSE Adv,NYSE Decl\n1986-01-10,1530.96,1500.57,1513.53,0,800,808\n1986-01-13,1526.83,1502.29,1520.53,0,907,691\n",
       with([](CsvImportOptions& o) { o.layout.columnHeaders[kClose] = "price"; })},
      {"no header, --columns",
       "1986-01-10,1520,1530.96,1500.57,1513.53,9,800,808\n1986-01-13,1520,1526.83,1502.29,1520.53,9,907,691\n",
       with([](CsvImportOptions& o) { o.layout.columns = {"date", "open", "high", "low", "close", "volume", "advances", "declines"}; })},
      {"no header, semicolons and decimal commas, --columns",
       "10.01.1986;1530,96;1500,57;1513,53;800;808\n13.01.1986;1526,83;1502,29;1520,53;907;691\n",
       with([](CsvImportOptions& o) {
         // With no header to read, this list gives the fields their columns by position.
         o.layout.columns = {"date", "high", "low", "close", "advances", "declines"};
         o.decimalComma = true;
         // The form is stated here, while the semicolon shape with a header leaves 13.01.1986 to
         // show that the day comes first.
         o.dateFormat = "%d.%m.%Y";
       })},
      {"a separator after every row", "date,high,low,close,issues advancing,issues declining,\n"
                                      "1986-01-10,1530.96,1500.57,1513.53,800,808,\n1986-01-13,1526.83,1502.29,1520.53,907,691,\n", {}},
  };
  for (const Shape& s : shapes) {
    CsvImport r;
    try {
      r = importCsv(s.csv, s.options);
    } catch (const CsvError& e) {
      // Reports the refused shape by name and goes on, so one failure does not hide those of later
      // shapes.
      ADD_FAILURE() << s.what << ": " << e.what();
      continue;
    }
    // The checks below index both days, so a wrong count ends the test.
    ASSERT_EQ(r.days.size(), 2u) << s.what;
    const ImportedDay& d = r.days[0];
    EXPECT_EQ(d.date, (CalendarDate{1986, 1, 10})) << s.what;
    // The date is stored as a number: 86 * 10000 + 1 * 100 + 10 = 860110, small enough for a float
    // to hold exactly.
    EXPECT_EQ(d.row.date, 860110.0f) << s.what;
    // Compared exactly, not within a tolerance: the reader must arrive at the same float as the
    // compiler does for this literal.
    EXPECT_EQ(d.row.high, 1530.96f) << s.what;
    EXPECT_EQ(d.row.low, 1500.57f) << s.what;
    EXPECT_EQ(d.row.close, 1513.53f) << s.what;
    EXPECT_EQ(d.row.advances, 800.0f) << s.what;
    EXPECT_EQ(d.row.declines, 808.0f) << s.what;
    // The expected value is worked out in float too, as the sum halved, since the comparison is
    // exact.
    EXPECT_EQ(d.row.midPrice, (1530.96f + 1500.57f) * 0.5f) << s.what;
    // 800 advances and 808 declines.
    EXPECT_EQ(d.row.totalIssues, 1608.0f) << s.what;
    EXPECT_EQ(r.days[1].row.close, 1520.53f) << s.what;
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(r.warnings.empty()) << s.what << ": " << r.warnings.front().text;
  }
}

// What a shape that was inferred or skipped tells the user.
TEST(CsvImport, NotesSayWhatWasInferred) {
  // Joins the notes into one text, so a check can look for a phrase without depending on which
  // note holds it or on their number.
  auto notesOf = [](const std::string& csv) {
    std::string all;
    for (const ImportMessage& m : importCsv(csv, {}).notes) all += m.text + "\n";
    return all;
  };
  EXPECT_NE(notesOf(kHeader + "1986-01-13,3,1,2,5,6\n1986-01-10,3,1,2,5,6\n").find("newest first (line 3 is the oldest day)"),
            std::string::npos);
  const std::string skipped = notesOf(kHeader + "1986-01-10,3,1,2,5,6\n1986-01-11,null,,NaN,-,n/a\n,,,,,\n1986-01-13,3,1,2,5,6\n");
  EXPECT_NE(skipped.find("2 rows without values (empty or null) skipped: lines 3 and 4"), std::string::npos) << skipped;
  EXPECT_NE(notesOf(kHeader + "01/10/1986,3,1,2,5,6\n01/13/1986,3,1,2,5,6\n").find("month/day/year"), std::string::npos);
  // 991231 followed by 000103 is a turn of the century that six digits do not state, so the reader
  // has to say which century it assumed.
  EXPECT_NE(notesOf(kHeader + "991231,3,1,2,5,6\n000103,3,1,2,5,6\n").find("taken as the 1900s"), std::string::npos);
}

TEST(CsvImport, BreadthFromAFileOfItsOwn) {
  const std::string prices = "Date,High,Low,Close\n1986-01-10,3,1,2\n1986-01-13,3,1,2\n1986-01-14,3,1,2\n";
  // Runs newest first while the prices run oldest first, and has a day, the 9th, without prices.
  // Pairing rows by position would give wrong values; they have to be matched by date.
  const std::string breadth = "Date,Issues Advancing,Issues Declining\n1986-01-14,7,8\n1986-01-13,5,6\n1986-01-10,1,2\n1986-01-09,9,9\n";
  const CsvImport r = importCsv(prices, {}, breadth);
  ASSERT_EQ(r.days.size(), 3u);
  EXPECT_EQ(r.days[1].row.advances, 5.0f);
  EXPECT_EQ(r.days[1].row.declines, 6.0f);
  EXPECT_EQ(r.days[1].row.totalIssues, 11.0f);
  EXPECT_EQ(r.days[1].breadthLine, 3);

  // Lacks the 13th, which has prices, and holds the 11th, which has none, so one text serves for
  // both kinds of gap.
  const std::string gappy = "Date,Adv,Decl\n1986-01-10,1,2\n1986-01-11,4,4\n1986-01-14,7,8\n";
  try {
    importCsv(prices, {}, gappy);
    ADD_FAILURE() << "a price day without breadth was accepted";
  } catch (const CsvError& e) {
    // Tells which of the two texts the fault is laid to; here it is the breadth text.
    EXPECT_EQ(e.file(), 1);
    EXPECT_NE(std::string(e.what()).find("1 day has prices but no breadth: 1986-01-13"), std::string::npos) << e.what();
  }
  CsvImportOptions zero;
  // With this set the same gap is no longer a fault: the 13th gets zeros and a warning names it.
  zero.noBreadth = true;
  const CsvImport z = importCsv(prices, zero, gappy);
  EXPECT_EQ(z.days[1].row.advances, 0.0f);
  ASSERT_EQ(z.warnings.size(), 1u);
  EXPECT_NE(z.warnings[0].text.find("1986-01-13"), std::string::npos);
  // Guards back() below. The surplus day of the breadth text is only a note, since no price day
  // suffers by it.
  ASSERT_FALSE(z.notes.empty());
  EXPECT_NE(z.notes.back().text.find("1 day has breadth but no prices: 1986-01-11"), std::string::npos) << z.notes.back().text;
}

TEST(CsvImport, ImplausibleRowsAreWarnedOfOrRefusedWithStrict) {
  const std::string csv = kHeader +
                          "1986-01-10,3,1,2,5,6\n"
                          "1986-01-13,1,3,2,5,6\n"      // low above high
                          "1986-01-14,3,1,4,5,6\n"      // close above the range
                          "1986-01-15,-3,-4,-3.5,5,6\n"  // a negative price
                          "1986-01-16,3,1,2,808.5,6\n"  // half an issue
                          "1986-01-17,3,1,2,5,-6\n";
  const CsvImport r = importCsv(csv, {});
  EXPECT_EQ(r.days.size(), 6u) << "warned of, still taken";
  ASSERT_EQ(r.warnings.size(), 5u);
  EXPECT_EQ(r.warnings[0].text, "line 3: low 3 is above high 1");
  EXPECT_EQ(r.warnings[1].text, "line 4: close 4 is outside the day's range 1 .. 3");
  EXPECT_EQ(r.warnings[2].text, "line 5: high -3 is not a price above 0");
  EXPECT_EQ(r.warnings[3].text, "line 6: advances 808.5 is not a whole number of issues");
  EXPECT_EQ(r.warnings[4].text, "line 7: declines -6 is negative");
  CsvImportOptions strict;
  strict.strict = true;
  try {
    importCsv(csv, strict);
    ADD_FAILURE() << "accepted with --strict";
  } catch (const CsvError& e) {
    EXPECT_EQ(e.line(), 3);
    EXPECT_EQ(e.column(), 3);
  }
}

TEST(CsvImport, StretchesAndTheCenturyForm) {
  const std::string csv = kHeader + "1999-12-30,3,1,2,5,6\n1999-12-31,3,1,2,5,6\n2000-01-03,3,1,2,5,6\n2000-01-04,3,1,2,5,6\n";
  CsvImportOptions o;
  // Both ends belong to the stretch: of the four days, the two named here are the ones kept.
  o.stretch.from = CalendarDate{1999, 12, 31};
  o.stretch.to = CalendarDate{2000, 1, 3};
  o.century = true;
  const CsvImport r = importCsv(csv, o);
  ASSERT_EQ(r.days.size(), 2u);
  EXPECT_EQ(r.days[0].row.date, 991231.0f);
  // In the century form the year counts from 1900 without wrapping: 100 * 10000 + 103 = 1000103.
  // Without it the same day is 103, as checked below.
  EXPECT_EQ(r.days[1].row.date, 1000103.0f);
  o.century = false;
  const CsvImport plain = importCsv(csv, o);
  EXPECT_EQ(plain.days[1].row.date, 103.0f);
  // The plain form drops the century from a day of 2000, so the last note has to point to the
  // option that keeps it.
  EXPECT_NE(plain.notes.back().text.find("--century"), std::string::npos);
  o.stretch.from = CalendarDate{2001, 1, 1};
  // Clears the end left from above, which would lie before the new start; the stretch is then
  // empty only because it begins after the last day.
  o.stretch.to.reset();
  EXPECT_THROW(importCsv(csv, o), CsvError) << "an empty stretch writes nothing";
}

struct BadCsv {
  const char* what;
  std::string csv;
  // Counts from 1 with the header included; 0 where the fault belongs to no single line, as when
  // every row is null.
  int line;
  // The field's position from 1, or 0 when the fault is in the line or the file as a whole.
  int column;
  // A part of the message, enough to tell this fault from the others.
  const char* says;
  CsvImportOptions options = {};
};

TEST(CsvImport, FaultsNameTheirLineAndColumn) {
  const std::string& h = kHeader;
  const std::string day = "1986-01-10,3,1,2,5,6\n";
  CsvImportOptions noBreadth, sort, in2000s;
  noBreadth.noBreadth = true;
  sort.sort = true;
  in2000s.in2000s = true;
  // The tie of separators has two commas and two semicolons, so counting cannot choose. The short
  // row has five fields, and the fault is put at column 6, where declines should be; the long row
  // is faulted at its seventh. 1e39 is refused because the largest float is about 3.4e38. 01/10
  // and 02/10 are valid days in either order, and 13/13 in neither. The cases that need an option
  // of their own build it with a lambda called on the spot.
  const BadCsv cases[] = {
      {"empty file", "", 1, 0, "empty"},
      {"blank lines only", "\n \r\n", 1, 0, "empty"},
      {"header only", h, 1, 0, "not followed by any day"},
      {"missing column", "date,high,close,advances,declines\n1986-01-10,3,2,5,6\n", 1, 0, "no \"low\" column"},
      {"missing breadth", "date,high,low,close,advances\n1986-01-10,3,1,2,5\n", 1, 0, "--breadth FILE"},
      {"missing close with --no-breadth", "date,high,low,advances\n1986-01-10,3,1,5\n", 1, 0, "no \"close\" column", noBreadth},
      {"a price column to name", "date,high,low,price,adv,dec\n1986-01-10,3,1,2,5,6\n", 1, 0, "--column close=price"},
      {"no header", day + day, 1, 0, "--columns"},
      {"an unknown separator", "date|high|low|close\n", 1, 0, "is the separator a comma?"},
      {"a tie of separators", "date,high;low,close;x\n", 1, 0, "give --separator"},
      {"a second close", "date,high,low,close,close,advances,declines\n", 1, 5, "a second close column"},
      {"non-number", h + day + "1986-01-13,3,abc,2,5,6\n", 3, 3, "\"abc\" is not a number"},
      {"number with trailing text", h + "1986-01-10,3,1,2X,5,6\n", 2, 4, "\"2X\" is not a number"},
      {"decimal comma without the option", "date;high;low;close;adv;dec\n1986-01-10;3,5;1;2;5;6\n", 2, 2, "--decimal-comma"},
      {"thousands in wrong groups", h + "1986-01-10,\"1,53.96\",1,2,5,6\n", 2, 2, "not a number"},
      {"infinity", h + "1986-01-10,inf,1,2,5,6\n", 2, 2, "not a number"},
      {"overflow", h + "1986-01-10,1e39,1,2,5,6\n", 2, 2, "not a number"},
      {"empty value", h + "1986-01-10,3,1,,5,6\n", 2, 4, "(close): empty"},
      {"one null among values", h + "1986-01-10,3,1,null,5,6\n", 2, 4, "stands for no value"},
      {"short row", h + day + "1986-01-13,3,1,2,5\n", 3, 6, "(declines): missing"},
      {"long row", h + "1986-01-10,3,1,2,5,6,7\n", 2, 7, "7 fields where the header has 6"},
      {"ISO date that is no day", h + "1986-02-30,3,1,2,5,6\n", 2, 1, "\"1986-02-30\" is not a date"},
      {"YYMMDD date that is no day", h + "861301,3,1,2,5,6\n", 2, 1, "\"861301\" is not a date"},
      {"day-month dates that fit both ways", h + "01/10/1986,3,1,2,5,6\n02/10/1986,3,1,2,5,6\n", 2, 1, "--date-format '%m/%d/%Y'"},
      {"day-month dates that fit neither way", h + "13/13/1986,3,1,2,5,6\n", 2, 1, "month first or day first"},
      {"not the --date-format", h + "1986-01-10,3,1,2,5,6\n", 2, 1, "--date-format '%d.%m.%Y'",
       [] { CsvImportOptions o; o.dateFormat = "%d.%m.%Y"; return o; }()},
      {"out of order", h + "1986-01-13,3,1,2,5,6\n" + day + "1986-01-14,3,1,2,5,6\n1986-01-15,3,1,2,5,6\n", 3, 1,
       "oldest first or newest first throughout (--sort orders them)"},
      {"a six-digit slip is no turn of the century", h + "860110,3,1,2,5,6\n860113,3,1,2,5,6\n850101,3,1,2,5,6\n", 4, 1,
       "850101 (line 4) follows 860113 (line 3): six-digit dates carry no century"},
      {"--sort cannot place six-digit dates", h + "860113,3,1,2,5,6\n860110,3,1,2,5,6\n", 2, 1, "--sort cannot place it", sort},
      {"--in-2000s leaves no turn", h + "991231,3,1,2,5,6\n000103,3,1,2,5,6\n", 3, 1, "with --in-2000s", in2000s},
      {"ISO and YYMMDD of one day", h + day + "860110,4,1,2,5,6\n", 3, 1, "the date of line 2 too, with other values"},
      {"only null rows", h + "1986-01-10,null,null,null,null,null\n", 0, 0, "no row has values"},
      {"open quote", h + "1986-01-10,\"3,1,2,5,6\n", 2, 2, "not closed"},
      {"text after a quote", h + "1986-01-10,\"3\"x,1,2,5,6\n", 2, 2, "after the closing quote"},
      {"line over 1 MiB", h + day + std::string(kMaxCsvLineBytes + 1, '1') + "\n", 3, 0, "longer than 1 MiB"},
      {"--column names a missing column", h + day, 1, 0, "no column is named \"Price\"",
       [] { CsvImportOptions o; o.layout.columnHeaders[kClose] = "Price"; return o; }()},
  };
  for (const BadCsv& c : cases) {
    try {
      importCsv(c.csv, c.options);
      // Reached only if the import did not throw; the loop then goes on to the next case.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const CsvError& e) {
      EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
      EXPECT_EQ(e.column(), c.column) << c.what << ": " << e.what();
      // Position and wording are checked separately, so a right message at the wrong place fails
      // too.
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(CsvImport, SortOrdersFullDatesAndStillRefusesDuplicates) {
  CsvImportOptions o;
  o.sort = true;
  // The 1950 row has values ten times those of the others, which shows whether they moved with it.
  // Ordering by six-digit numbers would put 2000-01-03, or 000103, first; the full date puts it
  // last.
  const CsvImport r = importCsv(kHeader + "2000-01-03,3,1,2,5,6\n1950-01-03,30,10,20,50,60\n1999-12-31,3,1,2,5,6\n", o);
  ASSERT_EQ(r.days.size(), 3u);
  EXPECT_EQ(r.days[0].date, (CalendarDate{1950, 1, 3}));
  EXPECT_EQ(r.days[0].row.high, 30.0f) << "each row's values travel with its date";
  EXPECT_EQ(r.days[2].date, (CalendarDate{2000, 1, 3}));
  try {
    // The two rows for the 13th are not neighbours in the text, and sorting brings them together.
    // The fault must still give their lines as written, 4 and 2, not their places after sorting.
    importCsv(kHeader + "1986-01-13,3,1,2,5,6\n1986-01-10,3,1,2,5,6\n1986-01-13,4,1,2,5,6\n", o);
    ADD_FAILURE() << "accepted";
  } catch (const CsvError& e) {
    EXPECT_EQ(e.line(), 4);
    EXPECT_NE(std::string(e.what()).find("1986-01-13 is the date of line 2 too"), std::string::npos) << e.what();
  }
}

TEST(CsvValues, NumbersAsDownloadsWriteThem) {
  struct Case {
    const char* text;
    bool decimalComma;
    float value;  // NaN: refused
  };
  // NaN can stand for a refusal because no accepted text in the table has that value. It has to be
  // tested with isnan, as NaN is not equal even to itself.
  const float no = std::numeric_limits<float>::quiet_NaN();
  // A grouping mark must be followed by exactly three digits, so 1,530.96 is read while 1,53 and
  // 1,5300 are refused. A decimal comma swaps the two marks: 1.530,96 is then a number and
  // 1,530.96 is not. A space or an apostrophe may group digits as well.
  const Case cases[] = {
      {"1513.53", false, 1513.53f}, {"+2.5E+03", false, 2500.0f}, {".5", false, 0.5f}, {"-7", false, -7.0f},
      {"1,530.96", false, 1530.96f}, {"12,345,678", false, 12345678.0f}, {"1 530.96", false, 1530.96f},
      {"1'530.96", false, 1530.96f}, {"1.530,96", true, 1530.96f}, {"1530,96", true, 1530.96f},
      {"1,53", false, no}, {"1530,96", false, no}, {"1,5300", false, no}, {"1,530,96", false, no},
      {"1.530,96", false, no}, {"1,530.96", true, no}, {",5", false, no}, {"1,", false, no}, {"+-5", false, no},
      {"nan", false, no}, {"1e", false, no}, {"", false, no},
  };
  for (const Case& c : cases) {
    const std::optional<float> v = parseCsvNumber(c.text, c.decimalComma);
    if (std::isnan(c.value)) EXPECT_FALSE(v.has_value()) << c.text;
    else EXPECT_EQ(v, c.value) << c.text;
  }
}

// Plain decimals take a quicker way than the grouped numbers above; over
// generated texts (leading zeros, signs, points anywhere, up to twelve
// digits) it must give what from_chars gives for the same text.
TEST(CsvValues, PlainDecimalsReadAsFromCharsReadsThem) {
  // A fixed seed gives the same sequence of numbers in every run.
  std::mt19937 random(1986);
  for (int i = 0; i < 200000; ++i) {
    // Only a minus is generated, since from_chars, the reference here, does not accept a leading
    // plus.
    std::string t = random() % 4 == 0 ? "-" : "";
    const int digits = 1 + static_cast<int>(random() % 12);
    // Runs from -1 to `digits`. With three digits, 0 gives .123, 2 gives 12.3 and 3 gives 123.
    // with the point at the end.
    const int point = static_cast<int>(random() % (digits + 2)) - 1;  // -1: none
    for (int k = 0; k < digits; ++k) {
      if (k == point) t += '.';
      // The first three digits are made zero a third of the time, besides the zeros drawn by
      // chance, so that leading zeros are common.
      t += static_cast<char>('0' + (k < 3 && random() % 3 == 0 ? 0 : random() % 10));
    }
    // The loop stops before `digits`, so a point after the last digit has to be added here.
    if (point == digits) t += '.';
    float expected = 0.0f;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), expected);
    // Makes sure the reference read the whole text; otherwise its value would be for a shorter
    // one.
    ASSERT_TRUE(ec == std::errc() && end == t.data() + t.size()) << t;
    EXPECT_EQ(parseCsvNumber(t, false), expected) << t;
    // A text told to be valueText's own for its value is exactly that, and
    // every one that is gets told so but below .001, where not all are.
    size_t length = 0;
    // Starts as false for every text, so an answer for the text before cannot carry over.
    bool ownText = false;
    // The quick reader may give nothing, and that is no failure here. When it does give a value,
    // it must match the reference exactly and cover the whole text.
    if (const std::optional<float> plain = leadingPlainDecimal(t, false, length, ownText)) {
      ASSERT_EQ(*plain, expected) << t;
      ASSERT_EQ(length, t.size()) << t;
    }
    if (ownText) {
      // Two spellings of one value, such as 7 and 07, cannot both be what valueText writes, so a
      // text wrongly marked as its own would put different bytes in the data file.
      ASSERT_EQ(valueText(expected), t);
    } else if (valueText(expected) == t) {
      ASSERT_LT(std::fabs(expected), 0.001f) << t;
    }
    // Asks the same question by another route; the two answers have to agree for every text.
    EXPECT_EQ(isValueTextOfItself(t), ownText) << t;
    // Turns the same number into its decimal-comma spelling, for which the value must not change.
    std::replace(t.begin(), t.end(), '.', ',');
    EXPECT_EQ(parseCsvNumber(t, true), expected) << t;
    // With a decimal comma, only a text without one is the data file's own.
    if (leadingPlainDecimal(t, true, length, ownText) && ownText) {
      ASSERT_EQ(t.find(','), std::string::npos) << t;
    }
  }
}

// The data file's texts as import writes them, copied from the cells where
// they are valueText's own, against every value formatted the general way:
// over generated cells of every form the reader takes, in a plain download,
// the same as UTF-16 text, and with the breadth from a file of its own.
TEST(CsvImport, DataFileTextsAreTheGeneralWaysTexts) {
  std::mt19937 random(20270105);
  auto cell = [&] {
    switch (random() % 8) {
      // A value of up to eight digits divided by a power of ten from 1 to 100000000, spelled by
      // valueText itself: a cell that may be copied as it stands.
      case 0: return valueText(static_cast<float>(random() % 100000000) / std::pow(10.0f, static_cast<float>(random() % 9)));
      case 1: return std::to_string(random() % 10000000);
      // Has a zero in front and one at the end, such as -057.50 for -57.5.
      case 2: return std::string(random() % 2 == 0 ? "-" : "") + "0" + std::to_string(random() % 1000) + ".50";
      // A thousands group, such as 1,530.7. Adding 100 keeps the group at three digits, as the
      // reader demands.
      case 3: return std::string("1,") + std::to_string(100 + random() % 900) + "." + std::to_string(random() % 100);
      // An exponent, such as 12e3 for 12000.
      case 4: return std::to_string(random() % 1000) + "e" + std::to_string(random() % 4);
      // Up to three zeros after the point, such as .00042, which reaches the values below .001
      // where the quick way may miss a text of valueText's own.
      case 5: return std::string(random() % 2 == 0 ? "-." : ".") + std::string(random() % 4, '0') + std::to_string(1 + random() % 99);
      default: {
        std::string t = random() % 4 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 9);
        // Runs from -1 to digits - 1, so these cells may begin with a point but do not end with
        // one.
        const int point = static_cast<int>(random() % (digits + 1)) - 1;
        for (int k = 0; k < digits; ++k) {
          if (k == point) t += '.';
          t += static_cast<char>('0' + random() % 10);
        }
        return t;
      }
    }
  };
  // Semicolons between the cells, so that a comma groups digits.
  std::string prices = "Date;Open;High;Low;Close;Volume;Advances;Declines\n";
  std::string breadth = "Date;Advances;Declines\n";
  CalendarDate d{1990, 1, 1};
  // Twenty thousand days from 1990 run on into the 2040s, so the dates written cross the turn of
  // the century as well.
  for (int day = 0; day < 20000; ++day, d = addDays(d, 1)) {
    const std::string date = isoText(d);
    // Kept in variables because the breadth text below needs the same two cells.
    const std::string a = cell(), b = cell();
    prices += date + ";" + cell() + ";" + cell() + ";" + cell() + ";" + cell() + ";1234567;" + a + ";" + b + "\n";
    // The two cells are swapped against the price text, so a joined import that ignored this text
    // would give different days.
    breadth += date + ";" + b + ";" + a + "\n";
  }
  auto general = [](const CsvImport& r) {
    // The projection passes on only the row's numbers, so the encoder has no cell text to copy and
    // must format every value. That makes it the reference.
    return encodeDataFileBytes(r.days, [](const ImportedDay& day) -> const DayRow& { return day.row; }).take();
  };
  // Where two files first differ, the lines around it; empty when they are the same.
  auto difference = [](const std::string& a, const std::string& b) {
    // With both ends given, mismatch stops at the end of the shorter text, so a file cut short is
    // found as well.
    const size_t at = static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    if (at == a.size() && a.size() == b.size()) return std::string();
    // Shows up to 40 bytes before the difference, clamped at the start of the file. `from` is
    // never past the end of either text, so substr does not throw.
    const size_t from = at < 40 ? 0 : at - 40;
    return "at byte " + std::to_string(at) + ": [" + a.substr(from, 80) + "] where the general way writes [" + b.substr(from, 80) + "]";
  };
  // High, low and close are drawn independently, so many rows are implausible; without strict they
  // are warned of and still taken.
  const CsvImport plain = importCsv(prices, {});
  ASSERT_EQ(plain.days.size(), 20000u);
  // At least one day must carry a copied text; otherwise the comparison below would only set the
  // general way against itself.
  EXPECT_TRUE(std::any_of(plain.days.begin(), plain.days.end(), [](const ImportedDay& day) { return day.textLength[0] != 0; }));
  EXPECT_EQ(difference(encodeImportedDays(plain.days).take(), general(plain)), "");

  // The byte order mark of little-endian UTF-16. The text is plain ASCII, so each character
  // becomes its own byte followed by a zero byte.
  std::string utf16 = "\xFF\xFE";
  for (const char c : prices) utf16 += std::string{c, '\0'};
  const CsvImport wide = importCsv(utf16, {});
  // Held against the days of the plain import, so this checks that the values were read alike as
  // well as that the texts agree.
  EXPECT_EQ(difference(encodeImportedDays(wide.days).take(), general(plain)), "");

  const CsvImport joined = importCsv(prices, {}, breadth);
  EXPECT_EQ(difference(encodeImportedDays(joined.days).take(), general(joined)), "");
  // The swapped breadth cells must show in the result; if the two were equal, the breadth text
  // would not have been used.
  EXPECT_NE(difference(general(joined), general(plain)), "");
}

// Whether the days' YYMMDD numbers read back as themselves, told from where
// the 2000s begin, against the numbers placed as a file's are.
TEST(CsvImport, MisreadYymmddDatesAreFoundAsPlacingFindsThem) {
  // The slow reference: turns the days into numbers, places them as dates again and returns the
  // first day that does not come back as itself. A number that cannot be placed counts as misread,
  // with an empty readAs.
  auto placing = [](const std::vector<ImportedDay>& days, bool in2000s) -> std::optional<Misread> {
    std::vector<WrittenDate> written;
    for (const ImportedDay& d : days) written.push_back(writtenDateOfNumber(dateNumber(d.date, false)));
    const DatePlacement p = placeDates(written, in2000s);
    for (size_t i = 0; i < days.size(); ++i)
      if (!p.dates[i] || *p.dates[i] != days[i].date) return Misread{i, p.dates[i]};
    return std::nullopt;
  };
  // Only the dates are filled in; the values keep their defaults.
  auto daysOf = [](std::vector<CalendarDate> dates) {
    std::vector<ImportedDay> days(dates.size());
    for (size_t i = 0; i < dates.size(); ++i) days[i].date = dates[i];
    return days;
  };
  // The history with 1950 and 2060 gives 500103 and 600104, a plain rise that hides the century
  // between them. The one from 1900-03-01 to 2000-02-29 falls from 301 to 229, and 29 February
  // exists only in the later of those two years.
  const std::vector<std::vector<ImportedDay>> histories = {
      daysOf({{1900, 1, 1}, {1900, 1, 2}, {1986, 1, 10}}),
      daysOf({{1999, 12, 31}, {2000, 1, 3}, {2000, 2, 29}}),
      daysOf({{2000, 1, 3}, {2000, 2, 29}, {2099, 12, 31}}),
      daysOf({{1950, 1, 3}, {2060, 1, 4}}),          // rises on past the turn
      daysOf({{1950, 1, 3}, {2050, 1, 3}}),          // one number twice
      daysOf({{1996, 2, 29}, {2004, 2, 29}}),
      daysOf({{1900, 3, 1}, {2000, 2, 29}}),
      daysOf({{1986, 1, 10}}),
      daysOf({{2024, 2, 29}}),
      daysOf({{1986, 1, 13}, {1986, 1, 10}}),        // not rising: placed as they stand
  };
  for (const bool in2000s : {false, true})
    for (size_t h = 0; h < histories.size(); ++h) {
      const std::optional<Misread> want = placing(histories[h], in2000s), got = firstMisreadYymmdd(histories[h], in2000s);
      ASSERT_EQ(got.has_value(), want.has_value()) << "history " << h << (in2000s ? " --in-2000s" : "");
      // Both are known to agree on whether there is a misread day, so with none there is nothing
      // to dereference.
      if (!want) continue;
      EXPECT_EQ(got->index, want->index) << "history " << h;
      EXPECT_EQ(got->readAs, want->readAs) << "history " << h;
    }
  // Long histories of weekdays starting and ending anywhere in 1900-2099.
  std::mt19937 random(1986);
  for (int n = 0; n < 300; ++n) {
    // The offset is at most 72999 days, which makes 2099-11-12 the latest start.
    std::vector<CalendarDate> dates{addDays({1900, 1, 1}, static_cast<int>(random() % 73000))};
    const size_t length = 1 + random() % 3000;
    // A step is at least one day, so the dates rise strictly. Most steps are up to four days, but
    // about one in fifty may be as long as 4000, nearly eleven years, so that some histories leap
    // over many years at once.
    while (dates.size() < length && dates.back() < CalendarDate{2099, 12, 20})
      dates.push_back(addDays(dates.back(), 1 + static_cast<int>(random() % (random() % 50 == 0 ? 4000 : 4))));
    const std::vector<ImportedDay> days = daysOf(dates);
    for (const bool in2000s : {false, true}) {
      const std::optional<Misread> want = placing(days, in2000s), got = firstMisreadYymmdd(days, in2000s);
      // Names the history by its first and last day, since it was generated and has no label.
      ASSERT_EQ(got.has_value(), want.has_value()) << isoText(dates.front()) << " .. " << isoText(dates.back());
      if (want) {
        EXPECT_EQ(got->index, want->index);
        EXPECT_EQ(got->readAs, want->readAs);
      }
    }
  }
}

// Every record a reader gives, its fields copied out of the reader's views.
struct Record {
  int line = 0;
  // Owned strings, so a record stays valid after the reader has moved on or is gone.
  std::vector<std::string> fields;
};
std::vector<Record> recordsOf(std::string_view bytes, char separator = ',') {
  std::vector<Record> records;
  CsvRecordReader reader(bytes, separator);
  int line = 0;
  // Set anew by each next(), which returns false at the end; the fields are copied before it is
  // called again.
  std::span<const std::string_view> fields;
  while (reader.next(line, fields)) records.push_back(Record{line, std::vector<std::string>(fields.begin(), fields.end())});
  return records;
}

TEST(CsvRecords, ALineOfExactly1MiBIsAccepted) {
  // The limit counts the line without its end: the first line is followed by CR LF and still fits,
  // and the last has no line end at all. One byte more is refused in the table of faults above.
  const std::string line(kMaxCsvLineBytes, 'x');
  const auto records = recordsOf(line + "\r\n" + line);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].line, 2);
  EXPECT_EQ(records[1].fields[0].size(), kMaxCsvLineBytes);
}

TEST(CsvRecords, LineEndsQuotesAndSeparators) {
  const auto r = recordsOf("a,\"b \"\"c\"\", d\" , e\rf\n\ng");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].fields, (std::vector<std::string>{"a", "b \"c\", d", "e"}));
  EXPECT_EQ(r[1].line, 2);
  EXPECT_EQ(r[2].line, 4);
  EXPECT_EQ(r[2].fields, (std::vector<std::string>{"g"}));
  // Blanks around b are trimmed, but a tab is not treated as a blank when it is the separator. The
  // quoted tab stays in its field, and the tab at the end opens a fourth, empty one.
  const auto tabs = recordsOf("a\t b \t\"c\td\"\t\n", '\t');
  EXPECT_EQ(tabs[0].fields, (std::vector<std::string>{"a", "b", "c\td", ""}));
}

}  // namespace
}  // namespace qv
