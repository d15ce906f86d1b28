// Trading dates: the forms a CSV cell may take, real calendar days only, and
// the numbers the data file gets for them.
#include "tool/trading_date.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(TradingDate, ReadsIsoAndDateNumbers) {
  struct Case {
    const char* text;
    CalendarDate date;
  };
  const Case cases[] = {
      {"1986-01-10", {1986, 1, 10}},
      {"2001-01-03", {2001, 1, 3}},
      {"2000-02-29", {2000, 2, 29}},  // a leap year, though divisible by 100
      {"860110", {1986, 1, 10}},
      {"690101", {1969, 1, 1}},       // the pivot: 69 on is the 1900s
      {"681231", {2068, 12, 31}},
      {"10103", {2001, 1, 3}},        // YYMMDD of 2001 as a number: leading zero gone
      {"000103", {2000, 1, 3}},
      {"103", {2000, 1, 3}},
      {"0860110", {1986, 1, 10}},     // CYYMMDD
      {"1010103", {2001, 1, 3}},
      {"0010103", {1901, 1, 3}},
  };
  for (const Case& c : cases) {
    const auto d = parseTradingDate(c.text);
    ASSERT_TRUE(d.has_value()) << c.text;
    EXPECT_EQ(*d, c.date) << c.text;
  }
}

TEST(TradingDate, RefusesWhatIsNoDay) {
  for (const char* text : {"", "1986-02-29", "1900-02-29", "1986-13-01", "1986-00-10", "1986-04-31", "1986-1-10",
                           "86-01-10", "1986/01/10", "19860110", "2100-01-01", "1899-12-31", "2010103", "861310",
                           "860100", "0", "86011O", " 860110", "+860110", "860110.0", "10/01/1986"}) {
    EXPECT_FALSE(parseTradingDate(text).has_value()) << '"' << text << '"';
  }
}

TEST(TradingDate, NumbersWithAndWithoutTheCentury) {
  EXPECT_EQ(dateNumber({1986, 1, 10}, false), 860110.0f);
  EXPECT_EQ(dateNumber({1986, 1, 10}, true), 860110.0f);
  EXPECT_EQ(dateNumber({2001, 1, 3}, false), 10103.0f);
  EXPECT_EQ(dateNumber({2001, 1, 3}, true), 1010103.0f);
  EXPECT_EQ(dateNumber({2099, 12, 31}, true), 1991231.0f);
  EXPECT_EQ(isoText({2001, 1, 3}), "2001-01-03");
}

}  // namespace
}  // namespace qv
