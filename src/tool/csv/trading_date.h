// Trading dates of the companion command: the calendar day a file names, as
// it writes it (a full date, or a date number whose century may be
// unknown), and the number the data file holds for a day.
#pragma once
#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  auto operator<=>(const CalendarDate&) const = default;
};

// The years a date can name: those the CYYMMDD century digit (0 or 1) covers.
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2099;

// The date when y-m-d is a real day of kFirstYear..kLastYear.
std::optional<CalendarDate> realDate(int year, int month, int day);

// A date as a file writes it. A date number of up to six digits (YYMMDD;
// the number 10103 stands for 010103) carries no century: which one is
// decided from the whole file (see date_placement.h).
struct WrittenDate {
  enum class Kind { Calendar, TwoDigitYear, NotADate };
  Kind kind = Kind::NotADate;
  CalendarDate date;          // TwoDigitYear: the year field holds YY (0..99)
  bool centuryDigit = false;  // written as CYYMMDD: the file numbers its dates with the century
  // YYMMDD of a TwoDigitYear date: the number as the file wrote it.
  int number() const { return date.year * 10000 + date.month * 100 + date.day; }
};

// YY-MM-DD with a two-digit year (TwoDigitYear), or NotADate where the month
// and day exist in no century.
WrittenDate twoDigitYearDate(int yy, int month, int day);

// A calendar date as written (Calendar), or NotADate for none.
WrittenDate writtenDateOf(std::optional<CalendarDate> date, bool centuryDigit = false);

// The date number a data file holds: YYMMDD below 1000000, CYYMMDD (C = 1)
// from there up to 1991231; anything else (a fraction, a negative number,
// no real month or day) is no date.
WrittenDate writtenDateOfNumber(float number);

// A CSV date cell in one of the forms read without --date-format, a time of
// day already removed: YYYY-MM-DD (also with "/" or "." between), YYYYMMDD,
// CYYMMDD (seven digits) and YYMMDD (up to six digits).
WrittenDate writtenDateOfText(std::string_view text);

// The text without a time of day after the date ("1986-01-10 00:00:00",
// "1986-01-10T16:00:00Z", "01/10/1986 4:00 PM"); unchanged when there is none.
std::string_view withoutTimeOfDay(std::string_view text);
// Whether the text is a time of day (16:00, 16:00:00.000, 4:00 PM, 16:00Z, 16:00:00+01:00).
bool isTimeOfDay(std::string_view text);

// A date given on the command line (--from, --to): YYYY-MM-DD or YYYYMMDD.
std::optional<CalendarDate> parseCommandLineDate(std::string_view text);

// The number the workstation keeps for the date: YYMMDD, or CYYMMDD with
// the century (0 for the 1900s, 1 for the 2000s). Exact in single precision.
float dateNumber(const CalendarDate& d, bool withCentury);

// The weekdays (Monday to Friday) strictly between two dates, a before b.
int weekdaysBetween(const CalendarDate& a, const CalendarDate& b);

// The date `days` days after d (before it for a negative count), in any year.
CalendarDate addDays(const CalendarDate& d, int days);

// "1986-01-10".
std::string isoText(const CalendarDate& d);
// The same YYYY-MM-DD at `out` (10 bytes, no more), for a year of 0-9999
// and a month and day of 0-99 (every date the files place).
size_t writeIsoDateInto(char* out, const CalendarDate& d);

}  // namespace qv
