// Reading and numbering trading dates. Integer arithmetic throughout: every
// date number is below 2^24, so the float it becomes is exact.
#include "tool/trading_date.h"

#include <cstdio>

namespace qv {

namespace {

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Expects text that allDigits has passed. There is no overflow check, so callers keep it to seven
// digits at most.
int digitsValue(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

std::optional<CalendarDate> checked(int y, int m, int d) {
  // The month is tested before daysInMonth runs, because that function indexes its table with m -
  // 1.
  if (y < kFirstYear || y > kLastYear || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return std::nullopt;
  return CalendarDate{y, m, d};
}

}  // namespace

std::optional<CalendarDate> parseTradingDate(std::string_view t) {
  if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
    const std::string_view y = t.substr(0, 4), m = t.substr(5, 2), d = t.substr(8, 2);
    if (!allDigits(y) || !allDigits(m) || !allDigits(d)) return std::nullopt;
    return checked(digitsValue(y), digitsValue(m), digitsValue(d));
  }
  if (!allDigits(t) || t.size() > 7) return std::nullopt;
  const int n = digitsValue(t);
  const int yy = n / 10000 % 100;
  int year = 0;
  // The text's length decides, not its value: 0030215 has a century digit and gives 1903, while
  // 030215 goes by the pivot and gives 2003.
  if (t.size() == 7) {
    const int century = n / 1000000;
    if (century > 1) return std::nullopt;
    year = 1900 + 100 * century + yy;
  } else {
    year = (yy >= kTwoDigitYearPivot ? 1900 : 2000) + yy;
  }
  // 10103 splits into year 1, month 1 and day 3; an absent month or day becomes 0, which checked
  // refuses.
  return checked(year, n / 100 % 100, n % 100);
}

float dateNumber(const CalendarDate& d, bool withCentury) {
  int n = (d.year % 100) * 10000 + d.month * 100 + d.day;
  // 2001-01-03 gives 10103, or 1010103 with the century. Without it 1986 and 2086 share a number,
  // which parseTradingDate reads as 1986.
  if (withCentury) n += (d.year - kFirstYear) / 100 * 1000000;
  return static_cast<float>(n);
}

std::string isoText(const CalendarDate& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

}  // namespace qv
