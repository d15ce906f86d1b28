// The days of a data file as CSV text.
#pragma once
#include <span>
#include <string>

#include "core/day_table.h"

namespace qv {

// The header date,high,low,close,advances,declines and one line per day, LF
// ended; each value is the data file's own text of it (formatNumber) without
// the blanks around it, so nothing is rounded a second time.
std::string exportCsv(std::span<const DayRow> days);

}  // namespace qv
