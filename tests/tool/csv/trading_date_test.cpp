// Trading dates: the forms a cell or a date number may take, real calendar
// days only, a time of day after the date, and the numbers the data file
// gets for them.
#include "tool/csv/trading_date.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Kind = WrittenDate::Kind;

TEST(TradingDate, ReadsEveryWrittenForm) {
  struct Case {
    const char* text;
    Kind kind;
    CalendarDate date;  // TwoDigitYear: year is YY
    bool centuryDigit;
  };
  const Case cases[] = {
      {"1986-01-10", Kind::Calendar, {1986, 1, 10}, false},
      {"1986/1/10", Kind::Calendar, {1986, 1, 10}, false},
      {"1986.01.10", Kind::Calendar, {1986, 1, 10}, false},
      {"2000-02-29", Kind::Calendar, {2000, 2, 29}, false},  // a leap year, though divisible by 100
      {"19860110", Kind::Calendar, {1986, 1, 10}, false},
      {"0860110", Kind::Calendar, {1986, 1, 10}, true},       // CYYMMDD
      {"1010103", Kind::Calendar, {2001, 1, 3}, true},
      {"860110", Kind::TwoDigitYear, {86, 1, 10}, false},
      {"500103", Kind::TwoDigitYear, {50, 1, 3}, false},      // no pivot: the century is the file's to tell
      {"10103", Kind::TwoDigitYear, {1, 1, 3}, false},        // YYMMDD of 2001 as a number: leading zero gone
      {"103", Kind::TwoDigitYear, {0, 1, 3}, false},
      {"000229", Kind::TwoDigitYear, {0, 2, 29}, false},      // real in 2000, so kept for the placing
  };
  for (const Case& c : cases) {
    const WrittenDate w = writtenDateOfText(c.text);
    EXPECT_EQ(w.kind, c.kind) << c.text;
    EXPECT_EQ(w.date, c.date) << c.text;
    EXPECT_EQ(w.centuryDigit, c.centuryDigit) << c.text;
  }
  for (const char* text : {"", "1986-02-29", "1900-02-29", "1986-13-01", "1986-00-10", "1986-04-31", "1986-1-",
                           "86-01-10", "1986/01-10", "2100-01-01", "1899-12-31", "18991231", "2010103", "861310",
                           "860100", "0", "86011O", " 860110", "+860110", "860110.0", "01/10/1986", "123456789"}) {
    EXPECT_EQ(writtenDateOfText(text).kind, Kind::NotADate) << '"' << text << '"';
  }
}

TEST(TradingDate, DataFileNumbers) {
  EXPECT_EQ(writtenDateOfNumber(860110.0f).kind, Kind::TwoDigitYear);
  const WrittenDate c = writtenDateOfNumber(1991231.0f);
  EXPECT_EQ(c.kind, Kind::Calendar);
  EXPECT_EQ(c.date, (CalendarDate{2099, 12, 31}));
  EXPECT_TRUE(c.centuryDigit);
  for (float n : {-860110.0f, 860110.5f, 2000101.0f, 861332.0f, 0.0f})
    EXPECT_EQ(writtenDateOfNumber(n).kind, Kind::NotADate) << n;
}

TEST(TradingDate, ATimeOfDayAfterTheDateIsLeftOut) {
  struct Case {
    const char* text;
    const char* date;
  };
  const Case cases[] = {
      {"1986-01-10 00:00:00", "1986-01-10"}, {"1986-01-10T16:00:00Z", "1986-01-10"},
      {"1986-01-10 16:00:00.000", "1986-01-10"}, {"01/10/1986 4:00 PM", "01/10/1986"},
      {"1986-01-10T09:30:00-05:00", "1986-01-10"}, {"Jan 10, 1986 16:00", "Jan 10, 1986"},
      {"1986-01-10", "1986-01-10"},  {"1986-01-10 16:0", "1986-01-10 16:0"},  // not a time: left for the date to refuse
  };
  for (const Case& c : cases) EXPECT_EQ(withoutTimeOfDay(c.text), c.date) << c.text;
}

TEST(TradingDate, NumbersWithAndWithoutTheCentury) {
  EXPECT_EQ(dateNumber({1986, 1, 10}, false), 860110.0f);
  EXPECT_EQ(dateNumber({1986, 1, 10}, true), 860110.0f);
  EXPECT_EQ(dateNumber({2001, 1, 3}, false), 10103.0f);
  EXPECT_EQ(dateNumber({2001, 1, 3}, true), 1010103.0f);
  EXPECT_EQ(dateNumber({2099, 12, 31}, true), 1991231.0f);
  EXPECT_EQ(isoText({2001, 1, 3}), "2001-01-03");
  EXPECT_EQ(isoText({1900, 12, 31}), "1900-12-31");
  EXPECT_EQ(isoText({99, 1, 2}), "0099-01-02");
  EXPECT_EQ(isoText({12345, 1, 100}), "12345-01-100") << "beyond four digits: the general form";
  EXPECT_EQ(parseCommandLineDate("19871019"), (CalendarDate{1987, 10, 19}));
  EXPECT_FALSE(parseCommandLineDate("871019").has_value()) << "a command-line date carries its century";
}

}  // namespace
}  // namespace qv
