// Importing CSV market history: columns by name, the values each day gets,
// and a table of faulty files, each refused at its line and column.
#include "tool/csv_import.h"

#include <gtest/gtest.h>

#include <string>

#include "tool/csv_error.h"
#include "tool/csv_records.h"

namespace qv {
namespace {

// The default options, under which both breadth columns are required.
CsvImportOptions withBreadth() { return {}; }

TEST(CsvImport, FindsColumnsByNameInAnyOrderAndCase) {
  // A vendor's layout: extra columns, other spellings, quotes, CR LF, a
  // byte-order mark, blanks around values and a blank last line.
  const std::string csv =
      "\xEF\xBB\xBF" "Date,Open,HIGH,Low,Close,Adj Close,Volume,Declining,Advancing\r\n"
      "1986-01-10, 1520.00 ,1530.96,1500.57,\"1513.53\",99.5,1234567,808,800\r\n"
      "860113,1,1526.83,1502.29,1520.53,99.6,7654321,691,907\r\n"
      "\r\n";
  // The header has Declining before Advancing, so a reading by position would swap the 808 and the
  // 800.
  const CsvImport r = importCsv(csv, withBreadth());
  ASSERT_EQ(r.days.size(), 2u);
  const DayRow& d = r.days[0];
  EXPECT_EQ(d.date, 860110.0f);
  EXPECT_EQ(d.high, 1530.96f);
  EXPECT_EQ(d.low, 1500.57f);
  EXPECT_EQ(d.close, 1513.53f) << "Adj Close must not be taken for the close";
  EXPECT_EQ(d.advances, 800.0f);
  EXPECT_EQ(d.declines, 808.0f);
  // Two values have no column and are worked out from the others: the middle of high and low here,
  // and 800 + 808 = 1608 issues below.
  EXPECT_EQ(d.midPrice, (1530.96f + 1500.57f) * 0.5f);
  EXPECT_EQ(d.totalIssues, 1608.0f);
  EXPECT_EQ(r.days[1].date, 860113.0f);
  // 860110 is followed by 860113, so the stored numbers rise.
  EXPECT_FALSE(r.numbersOutOfOrder);
}

TEST(CsvImport, NoBreadthWritesZeroForAMissingBreadthColumn) {
  CsvImportOptions o;
  // Without this option the missing breadth columns would be an error.
  o.noBreadth = true;
  const CsvImport none = importCsv("date,high,low,close\n1986-01-10,3,1,2\n", o);
  ASSERT_EQ(none.days.size(), 1u);
  EXPECT_EQ(none.days[0].advances, 0.0f);
  EXPECT_EQ(none.days[0].declines, 0.0f);
  // A breadth column that is there is still read.
  const CsvImport some = importCsv("date,high,low,close,advances\n1986-01-10,3,1,2,812\n", o);
  EXPECT_EQ(some.days[0].advances, 812.0f);
  EXPECT_EQ(some.days[0].declines, 0.0f);
}

TEST(CsvImport, SortPutsTheOldestFirstAndCenturyKeepsTheNumbersRising) {
  const std::string csv =
      "date,high,low,close,advances,declines\n"
      "2000-01-03,3,1,2,5,6\n"
      "1999-12-31,30,10,20,50,60\n";
  CsvImportOptions o;
  o.sort = true;
  // The sort goes by the real dates, so 1999-12-31 comes before 2000-01-03 although its number,
  // 991231, is larger than 103.
  const CsvImport plain = importCsv(csv, o);
  ASSERT_EQ(plain.days.size(), 2u);
  EXPECT_EQ(plain.days[0].date, 991231.0f);
  EXPECT_EQ(plain.days[0].high, 30.0f) << "each row's values travel with its date";
  EXPECT_EQ(plain.days[1].date, 103.0f);
  // The flag is about the stored numbers, not the days: these are in order, yet 991231 is followed
  // by 103.
  EXPECT_TRUE(plain.numbersOutOfOrder);
  // With the century, 2000-01-03 becomes 1000103, which is above 991231, so the numbers rise
  // again.
  o.century = true;
  const CsvImport century = importCsv(csv, o);
  EXPECT_EQ(century.days[0].date, 991231.0f);
  EXPECT_EQ(century.days[1].date, 1000103.0f);
  EXPECT_FALSE(century.numbersOutOfOrder);
}

TEST(CsvImport, ValuesInEveryNumberForm) {
  // Covers a plus sign, a signed exponent, a missing zero before the point, a negative price and a
  // small e.
  const CsvImport r = importCsv("date,high,low,close,advances,declines\n860110,+2.5E+03,.5,-7,1e2,0\n", withBreadth());
  EXPECT_EQ(r.days[0].high, 2500.0f);
  EXPECT_EQ(r.days[0].low, 0.5f);
  EXPECT_EQ(r.days[0].close, -7.0f);
  EXPECT_EQ(r.days[0].advances, 100.0f);
}

// Lines and columns count from 1, and column 0 means that the fault belongs to no single column.
// The text in says need only occur somewhere in the message.
struct BadCsv {
  const char* what;
  std::string csv;
  int line;
  int column;
  const char* says;
  bool noBreadth = false;
};

TEST(CsvImport, FaultsNameTheirLineAndColumn) {
  const std::string h = "date,high,low,close,advances,declines\n";
  const std::string day = "1986-01-10,3,1,2,5,6\n";
  // Some texts hold two faults: the headers with semicolons or a second close have no days after
  // them either, and the fault in the header must be the one reported. A short row is reported at
  // the first column it lacks, here the sixth.
  const BadCsv cases[] = {
      {"empty file", "", 1, 0, "empty"},
      {"blank lines only", "\n \r\n", 1, 0, "empty"},
      {"header only", h, 1, 0, "not followed by any day"},
      {"missing column", "date,high,close,advances,declines\n1986-01-10,3,2,5,6\n", 1, 0, "no \"low\" column"},
      {"missing breadth", "date,high,low,close,advances\n1986-01-10,3,1,2,5\n", 1, 0, "no \"declines\" column"},
      {"missing breadth with --no-breadth is still a missing price",
       "date,high,low,advances\n1986-01-10,3,1,5\n", 1, 0, "no \"close\" column", true},
      {"semicolons", "date;high;low;close;advances;declines\n", 1, 0, "separated by commas"},
      {"a second close", "date,high,low,close,close,advances,declines\n", 1, 5, "a second close column"},
      {"non-number", h + day + "1986-01-13,3,abc,2,5,6\n", 3, 3, "\"abc\" is not a number"},
      {"number with trailing text", h + "1986-01-10,3,1,2X,5,6\n", 2, 4, "\"2X\" is not a number"},
      {"thousands separator", h + "1986-01-10,\"1,530.96\",1,2,5,6\n", 2, 2, "not a number"},
      {"infinity", h + "1986-01-10,inf,1,2,5,6\n", 2, 2, "not a number"},
      {"overflow", h + "1986-01-10,1e39,1,2,5,6\n", 2, 2, "not a number"},
      {"empty value", h + "1986-01-10,3,1,,5,6\n", 2, 4, "(close): empty"},
      {"short row", h + day + "1986-01-13,3,1,2,5\n", 3, 6, "(declines): missing"},
      {"long row", h + "1986-01-10,3,1,2,5,6,7\n", 2, 7, "7 fields where the header has 6"},
      {"ISO date that is no day", h + "1986-02-30,3,1,2,5,6\n", 2, 1, "\"1986-02-30\" is not a date"},
      {"YYMMDD date that is no day", h + "861301,3,1,2,5,6\n", 2, 1, "\"861301\" is not a date"},
      {"US date", h + "01/10/1986,3,1,2,5,6\n", 2, 1, "is not a date"},
      {"newest first", h + "1986-01-13,3,1,2,5,6\n" + day, 3, 1, "rows must be oldest first"},
      {"ISO and YYMMDD of one day", h + day + "860110,3,1,2,5,6\n", 3, 1, "the date of line 2 too"},
      {"open quote", h + "1986-01-10,\"3,1,2,5,6\n", 2, 2, "not closed"},
      {"text after a quote", h + "1986-01-10,\"3\"x,1,2,5,6\n", 2, 2, "after the closing quote"},
      {"line over 1 MiB", h + day + std::string(kMaxCsvLineBytes + 1, '1') + "\n", 3, 0, "longer than 1 MiB"},
  };
  for (const BadCsv& c : cases) {
    CsvImportOptions o;
    o.noBreadth = c.noBreadth;
    try {
      importCsv(c.csv, o);
      // Reached only if the import returned; an exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const CsvError& e) {
      EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
      EXPECT_EQ(e.column(), c.column) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(CsvImport, DuplicatesAreRefusedEvenWhenSorting) {
  CsvImportOptions o;
  o.sort = true;
  try {
    importCsv("date,high,low,close,advances,declines\n860113,3,1,2,5,6\n860110,3,1,2,5,6\n860113,3,1,2,5,6\n", o);
    ADD_FAILURE() << "accepted";
  } catch (const CsvError& e) {
    EXPECT_EQ(e.line(), 4);
    // The message writes the date in ISO form although the file has 860113.
    EXPECT_NE(std::string(e.what()).find("1986-01-13 is the date of line 2 too"), std::string::npos) << e.what();
  }
}

TEST(CsvRecords, ALineOfExactly1MiBIsAccepted) {
  const std::string line(kMaxCsvLineBytes, 'x');
  // The first line ends in CR LF and the second at the end of the text. Neither may count towards
  // the limit, or the first line would be two bytes too long.
  const auto records = splitCsvRecords(line + "\r\n" + line);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].line, 2);
  EXPECT_EQ(records[1].fields[0].size(), kMaxCsvLineBytes);
}

TEST(CsvRecords, LineEndsAndQuotes) {
  // A doubled quote inside quotes stands for one quote, the comma there belongs to the field, and
  // blanks around a field are dropped. A CR alone ends a line.
  const auto r = splitCsvRecords("a,\"b \"\"c\"\", d\" , e\rf\n\ng");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].fields, (std::vector<std::string>{"a", "b \"c\", d", "e"}));
  EXPECT_EQ(r[1].line, 2);
  EXPECT_EQ(r[2].line, 4);
  EXPECT_EQ(r[2].fields, (std::vector<std::string>{"g"}));
}

}  // namespace
}  // namespace qv
