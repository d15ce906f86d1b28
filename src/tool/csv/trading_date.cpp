// Reading and numbering trading dates. Integer arithmetic throughout: every
// date number is below 2^24, so the float it becomes is exact.
#include "tool/csv/trading_date.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace qv {

namespace {

// Reads dates from text or numbers into a WrittenDate and does day arithmetic on calendar dates,
// holding no state. The forms end in one of two checks: realDate where the century is known,
// twoDigitYearDate where it is not. What fails them comes back as a default WrittenDate or
// nullopt, not as an exception. A time of day has to be cut off by withoutTimeOfDay first, since
// writtenDateOfText takes none. Day counts go through dayNumber and back through civilOf, so the
// two must stay exact inverses.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!isDigit(c)) return false;
  return true;
}

// Expects digits only; the callers here check that first and pass at most seven, so the int cannot
// overflow.
int digitsValue(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table, so callers must test it for 1 to 12 before they ask.
  return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// A YYMMDD date: the month and day must exist in some century (29 February
// of year 00 only in 2000, which placing the date checks again).
WrittenDate twoDigitYear(int n) { return twoDigitYearDate(n / 10000, n / 100 % 100, n % 100); }

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
int dayNumber(const CalendarDate& c) {
  // The year is counted from March, which puts the leap day at its end; January and February
  // belong to the year before.
  const int y = c.year - (c.month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // (153 * month + 2) / 5 is the days before a month with March as 0: April gives 155 / 5 = 31.
  const int doy = (153 * (c.month + (c.month > 2 ? -3 : 9)) + 2) / 5 + c.day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CalendarDate civilOf(int z) {
  z += 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  // Takes out the leap days gathered so far, so that dividing by 365 gives the year within the
  // 400-year era.
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  const int d = doy - (153 * mp + 2) / 5 + 1;
  const int m = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

}  // namespace

WrittenDate twoDigitYearDate(int yy, int m, int d) {
  WrittenDate w;
  if (yy < 0 || yy > 99) return w;
  if (m < 1 || m > 12 || d < 1 || d > daysInMonth(2000 + yy, m)) return w;
  w.kind = WrittenDate::Kind::TwoDigitYear;
  // The year is kept as 0 to 99; whoever places the date adds the century.
  w.date = {yy, m, d};
  return w;
}

namespace {

WrittenDate centuryNumber(int n) {
  const int century = n / 1000000;
  // Seven digits of text can reach 9999999, so the century digit is tested here: 0 is the 1900s, 1
  // the 2000s. 1030115 is 2003-01-15.
  if (century > 1) return {};
  return writtenDateOf(realDate(1900 + 100 * century + n / 10000 % 100, n / 100 % 100, n % 100), true);
}

}  // namespace

std::optional<CalendarDate> realDate(int y, int m, int d) {
  if (y < kFirstYear || y > kLastYear || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return std::nullopt;
  return CalendarDate{y, m, d};
}

WrittenDate writtenDateOf(std::optional<CalendarDate> d, bool centuryDigit) {
  WrittenDate w;
  if (!d) return w;
  w.kind = WrittenDate::Kind::Calendar;
  w.date = *d;
  w.centuryDigit = centuryDigit;
  return w;
}

WrittenDate writtenDateOfNumber(float number) {
  // The first test is negated so that a NaN is refused too, and the bounds come before the cast to
  // int.
  if (!(number >= 0.0f) || number >= 2000000.0f || std::floor(number) != number) return {};
  const int n = static_cast<int>(number);
  return n >= 1000000 ? centuryNumber(n) : twoDigitYear(n);
}

WrittenDate writtenDateOfText(std::string_view t) {
  // Year first, then month and day of one or two digits each.
  if (t.size() >= 8 && t.size() <= 10 && allDigits(t.substr(0, 4)) && (t[4] == '-' || t[4] == '/' || t[4] == '.')) {
    // Looks for the same separator again, so a mixed 1986-1/10 is no date.
    const size_t second = t.find(t[4], 5);
    if (second == std::string_view::npos) return {};
    const std::string_view m = t.substr(5, second - 5), d = t.substr(second + 1);
    if (m.empty() || m.size() > 2 || d.empty() || d.size() > 2 || !allDigits(m) || !allDigits(d)) return {};
    return writtenDateOf(realDate(digitsValue(t.substr(0, 4)), digitsValue(m), digitsValue(d)));
  }
  if (!allDigits(t)) return {};
  if (t.size() == 8) return writtenDateOf(realDate(digitsValue(t.substr(0, 4)), digitsValue(t.substr(4, 2)), digitsValue(t.substr(6, 2))));
  // Text keeps a leading zero that a number loses: 0860110 states its century, 860110 does not.
  if (t.size() == 7) return centuryNumber(digitsValue(t));
  // Short text counts as having lost its leading zeros: 103 is 000103, 3 January of year 00.
  if (t.size() <= 6) return twoDigitYear(digitsValue(t));
  return {};
}

bool isTimeOfDay(std::string_view t) {
  size_t i = 0;
  auto digits = [&](size_t least, size_t most) {
    // Stops after `most` digits; one too many is left over for the next test to refuse, as in
    // 12:345.
    size_t n = 0;
    while (i < t.size() && isDigit(t[i]) && n < most) ++i, ++n;
    return n >= least;
  };
  if (!digits(1, 2) || i >= t.size() || t[i] != ':') return false;
  ++i;
  if (!digits(2, 2)) return false;
  if (i < t.size() && t[i] == ':') {
    ++i;
    if (!digits(2, 2)) return false;
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
      ++i;
      if (!digits(1, 9)) return false;
    }
  }
  while (i < t.size() && t[i] == ' ') ++i;
  std::string_view rest = t.substr(i);
  if (rest == "AM" || rest == "PM" || rest == "am" || rest == "pm") return true;
  if (rest.empty() || rest == "Z" || rest == "UTC" || rest == "GMT") return true;
  if (rest[0] == '+' || rest[0] == '-') {
    rest.remove_prefix(1);
    if (rest.size() == 5 && rest[2] == ':') return allDigits(rest.substr(0, 2)) && allDigits(rest.substr(3));
    return (rest.size() == 4 || rest.size() == 2) && allDigits(rest);
  }
  return false;
}

std::string_view withoutTimeOfDay(std::string_view t) {
  const size_t colon = t.find(':');
  if (colon == std::string_view::npos) return t;
  // Backs up over at most two hour digits. In "1986-01-10 16:00" the colon is at 13 and the time
  // starts at 11, which leaves the first ten characters.
  size_t start = colon;
  while (start > 0 && isDigit(t[start - 1]) && colon - start < 2) --start;
  // Testing for 0 first keeps t[start - 1] inside the text.
  if (start == 0 || (t[start - 1] != ' ' && t[start - 1] != 'T')) return t;
  if (!isTimeOfDay(t.substr(start))) return t;
  size_t end = start - 1;
  while (end > 0 && t[end - 1] == ' ') --end;
  return t.substr(0, end);
}

std::optional<CalendarDate> parseCommandLineDate(std::string_view t) {
  if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
    const std::string_view y = t.substr(0, 4), m = t.substr(5, 2), d = t.substr(8, 2);
    if (!allDigits(y) || !allDigits(m) || !allDigits(d)) return std::nullopt;
    return realDate(digitsValue(y), digitsValue(m), digitsValue(d));
  }
  if (t.size() == 8 && allDigits(t)) return realDate(digitsValue(t.substr(0, 4)), digitsValue(t.substr(4, 2)), digitsValue(t.substr(6, 2)));
  return std::nullopt;
}

float dateNumber(const CalendarDate& d, bool withCentury) {
  int n = (d.year % 100) * 10000 + d.month * 100 + d.day;
  // The division must come first, to drop the years within the century: 2003 gives 103 / 100 = 1,
  // so 30115 becomes 1030115, while 1986 adds nothing.
  if (withCentury) n += (d.year - kFirstYear) / 100 * 1000000;
  return static_cast<float>(n);
}

// Both ends are left out, so Friday to the next Monday gives 0, as does a b not after a. Holidays
// count as weekdays. The double remainder keeps days before 1970, whose numbers are negative, in 0
// to 6.
int weekdaysBetween(const CalendarDate& a, const CalendarDate& b) {
  int count = 0;
  // 1970-01-01 was a Thursday: day number n is a weekend day when (n + 3) % 7 >= 5.
  for (int n = dayNumber(a) + 1; n < dayNumber(b); ++n)
    if (((n % 7 + 7) % 7 + 3) % 7 < 5) ++count;
  return count;
}

CalendarDate addDays(const CalendarDate& d, int days) { return civilOf(dayNumber(d) + days); }

// Writes exactly ten bytes and no terminator. The year must be 0 to 9999 and the month and day 0
// to 99, since they index the table unchecked; isoText tests this before calling.
size_t writeIsoDateInto(char* out, const CalendarDate& d) {
  // Two digits at a time from a table: a long export writes one date a line.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  auto two = [](char* p, int v) { std::memcpy(p, kPairs + 2 * v, 2); };
  two(out, d.year / 100);
  two(out + 2, d.year % 100);
  out[4] = '-';
  two(out + 5, d.month);
  out[7] = '-';
  two(out + 8, d.day);
  return 10;
}

std::string isoText(const CalendarDate& d) {
  // Written digit by digit: a CSV of 500 days spent an eighth of its run in
  // snprintf. Fields out of the usual range take the general form.
  if (d.year < 0 || d.year > 9999 || d.month < 0 || d.month > 99 || d.day < 0 || d.day > 99) {
    // Three ints of up to 11 characters, two hyphens and the terminator fit in 40.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
  }
  std::string s(10, '-');
  writeIsoDateInto(s.data(), d);
  return s;
}

}  // namespace qv
