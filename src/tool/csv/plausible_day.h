// Values no market day has: a low above the high, a close outside the day's
// range, a price not above 0, a count of issues that is negative or not
// whole. Such a row is most often a slip of the download; it is reported
// with its line, and --strict refuses it.
#pragma once
#include <optional>
#include <string>

#include "core/day_table.h"
#include "tool/csv/csv_columns.h"

namespace qv {

struct Implausibility {
  Field field;       // the value to look at
  std::string what;  // "low 1512.3 is above high 1500.2"
};

// The first fault of the day; the breadth only when `breadth` (a file
// without breadth columns has 0 there).
std::optional<Implausibility> implausibility(const DayRow& day, bool breadth);

}  // namespace qv
