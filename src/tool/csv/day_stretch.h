// A stretch of days, --from and --to, both ends included.
#pragma once
#include <optional>
#include <string>

#include "tool/csv/trading_date.h"

namespace qv {

struct DayStretch {
  std::optional<CalendarDate> from, to;
  bool any() const { return from || to; }
  bool holds(const CalendarDate& d) const { return (!from || !(d < *from)) && (!to || !(*to < d)); }
  // "from 1987-01-02 to 1987-12-31", "from 1987-01-02 on", "up to 1987-12-31".
  std::string text() const {
    if (from && to) return "from " + isoText(*from) + " to " + isoText(*to);
    if (from) return "from " + isoText(*from) + " on";
    if (to) return "up to " + isoText(*to);
    return "";
  }
};

}  // namespace qv
