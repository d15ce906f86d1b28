// The date column of a CSV file as written dates: the forms read without
// help (ISO, YYYYMMDD, CYYMMDD, YYMMDD, month names such as "Jan 10, 1986",
// and month-first or day-first dates where the column shows which), or the
// form --date-format gives, in the strptime manner (%m/%d/%Y, %d.%m.%Y,
// %b %d, %Y). A time of day after the date is ignored.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tool/csv/trading_date.h"

namespace qv {

struct DateCell {
  int line = 0;
  int column = 0;
  std::string_view text;
};

struct DateColumn {
  std::vector<WrittenDate> dates;  // one per cell
  std::string readAs;              // how a column of day-month dates was read ("month/day/year"), for a note
  std::vector<size_t> outside;     // cells left out: real dates before 1900 or after 2099, as `skip` asks
};

// Which real dates outside 1900-2099 are left out rather than refused: a
// stretch that starts (--from) or ends (--to) inside those years cannot
// hold them.
struct OutsideYears {
  bool before = false;  // before 1900
  bool after = false;   // after 2099
};

// Throws CsvError at the first cell that is no date of 1900-2099 in the
// column's form (and not left out), or where month-first and day-first both
// fit every cell. Its hint is a --date-format that reads the column's first
// date, where one of the usual forms does.
// `option` names the option that gave dateFormat, for the messages.
DateColumn readDateColumn(std::span<const DateCell> cells, const std::string& dateFormat, OutsideYears skip = {},
                          const char* option = "--date-format");

}  // namespace qv
