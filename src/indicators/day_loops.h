// Day loops of the windowed and smoothed indicators: day counters are floats
// (a fractional day count is used as typed and the counters carry its
// fraction), and a counter becomes a row or slot only through roundHalfAway.
#pragma once
#include <algorithm>
#include <cmath>

#include "core/day_table.h"
#include "core/number_format.h"
#include "core/series.h"
#include "core/session.h"

namespace qv {

// The row or slot of a day counter. Callers keep counters inside 0..500.
inline int dayIndex(float day) { return roundHalfAway(day); }

// The last loaded day, as an int and as the float bound of a day loop.
inline int lastDay(const Session& s) { return std::clamp(s.days.dayCount, 0, kMaxDays); }
inline float lastDayBound(const Session& s) { return static_cast<float>(lastDay(s)); }

// A negative day count gives a window that ends before it starts and reaches
// below row 0; those indicators compute no day for it. NaN is refused too.
inline bool usableDayCount(float n) { return n >= 0.0f; }

// A value without a result (a zero divisor, the root of a negative number, the
// logarithm of a number that is not positive, a result beyond the float range)
// is replaced by the previous day's value.
inline float carryIfNoResult(float value, float previous) { return std::isfinite(value) ? value : previous; }

// The leading days 1 .. lastLeading all take the value of the slot of day
// `sourceDay`. A source beyond slot 500 copies zero (the value every slot has
// at entry), and the fill never writes past slot 500.
inline void fillLeadingDays(Series& series, float lastLeading, float sourceDay) {
  float value = 0.0f;
  if (fitsInt16(sourceDay)) {
    const int source = dayIndex(sourceDay);
    if (source >= 0 && source < kSeriesSlots) value = series[static_cast<size_t>(source)];
  }
  for (float d = 1.0f; d <= lastLeading && dayIndex(d) < kSeriesSlots; d += 1.0f) {
    series[static_cast<size_t>(dayIndex(d))] = value;
  }
}

}  // namespace qv
