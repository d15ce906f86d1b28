// Trading dates of the companion command: the calendar day a CSV cell names
// (YYYY-MM-DD, YYMMDD or CYYMMDD), and the number the data file holds for it.
#pragma once
#include <compare>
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
// A two-digit year from 69 on is of the 1900s, below it of the 2000s.
inline constexpr int kTwoDigitYearPivot = 69;

// "1986-01-10"; or the digits of a date number: up to six as YYMMDD (leading
// zeros may be missing, as when the number 10103 stands for 2001-01-03),
// exactly seven as CYYMMDD. nullopt when the text is no real date.
std::optional<CalendarDate> parseTradingDate(std::string_view text);

// The number the workstation keeps for the date: YYMMDD, or CYYMMDD with
// the century (0 for the 1900s, 1 for the 2000s). Exact in single precision.
float dateNumber(const CalendarDate& d, bool withCentury);

// "1986-01-10".
std::string isoText(const CalendarDate& d);

}  // namespace qv
