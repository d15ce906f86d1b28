// The building blocks every indicator shares: the smoothing weight, the rule
// for arithmetic without a result, day loops over day counts that may be
// fractional, guarded slot reads and the lead-in fill.
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/day_table.h"
#include "core/number_format.h"
#include "core/series.h"

namespace qv {

// ---------------------------------------------------------------------------
// Arithmetic without a result.
//
// A zero divisor, the square root of a negative number and the logarithm of a
// number that is not positive have no result; neither has a value beyond the
// float range. The guarded operations below give kNoResult (a quiet NaN) at
// exactly those places, it carries through the rest of the day's formula, and
// dayValue turns it into the one rule every indicator follows:
//
//   a day without a result carries the value of the slot before it.
//
// Slot 0 and the slot before a windowed indicator's first computed day read
// zero, so a first day without a result shows 0. Every value a computation
// stores goes through dayValue, so no NaN or infinity ever reaches a series.
// ---------------------------------------------------------------------------
inline constexpr float kNoResult = std::numeric_limits<float>::quiet_NaN();

// numerator / divisor; no result for a divisor of exactly zero.
inline float quotient(float numerator, float divisor) {
  return divisor == 0.0f ? kNoResult : numerator / divisor;
}
// The square root; no result for a negative argument.
inline float squareRoot(float x) { return x < 0.0f ? kNoResult : std::sqrt(x); }
// The natural logarithm; no result for an argument that is not positive.
inline float logarithm(float x) { return x > 0.0f ? std::log(x) : kNoResult; }

inline bool hasResult(float value) { return std::isfinite(value); }
// The value a day stores: its result, or the carried value when it has none.
inline float dayValue(float result, float carried) { return hasResult(result) ? result : carried; }

// The exponential weight 2 / (N + 1) for a day count N; no result for N = -1,
// so every smoothing step that uses it carries the value before it.
inline float smoothingWeight(float n) { return quotient(2.0f, n + 1.0f); }

// ---------------------------------------------------------------------------
// Day loops.
// ---------------------------------------------------------------------------

// DayCount kept inside the table whatever the session holds.
inline int dayCountOf(const DayTable& t) { return std::clamp(t.dayCount, 0, kMaxDays); }
inline float lastDayOf(const DayTable& t) { return static_cast<float>(dayCountOf(t)); }

// Runs body(row, counter) for the counter first, first + 1, ... while it is not
// above last; a typed day count may be fractional, so the counter may be too,
// and each value is rounded to its row. Rows below 1 are not days: a counter
// that starts there is advanced by whole steps (keeping its fraction) to the
// first value that rounds to row 1 or later, so a negative or huge negative
// day count costs nothing and never reaches outside the table. No row above
// kMaxDays is visited.
template <class Body>
void forEachDay(float first, float last, Body&& body) {
  if (!(first <= last)) return;
  float i = first;
  if (i < 0.5f) {
    i = i + std::ceil(0.5f - i);
    while (i < 0.5f) i = i + 1.0f;  // only when the jump lost the fraction (|first| >= 2^23)
  }
  constexpr float kTop = static_cast<float>(kMaxDays) + 0.5f;
  for (; i <= last && i < kTop; i = i + 1.0f) body(static_cast<int>(roundHalfAway(i)), i);
}

// The slot a fractional index rounds to. Slots past either end of the series
// are never written, so, like every unwritten slot, they read zero.
inline float slotAt(const Series& s, float index) {
  if (!(index > -0.5f && index < static_cast<float>(kSeriesSlots) - 0.5f)) return 0.0f;
  return s[static_cast<size_t>(roundHalfAway(index))];
}

// ---------------------------------------------------------------------------
// Lead-in fill: after the main loop the leading days 1, 2, ... up to `last`
// (compared as typed, so a fractional bound stops below it) take one value.
// The fill stops at the last slot of the series.
// ---------------------------------------------------------------------------

// Leading days take a constant.
inline void leadInFillConstant(Series& s, float last, float value) {
  for (int d = 1; d <= kMaxDays && static_cast<float>(d) <= last; ++d) s[static_cast<size_t>(d)] = value;
}

// Leading days take the value of slot `source`, read once before the fill; a
// source that the computation did not reach (too few days) reads the zero it
// held at entry.
inline void leadInFill(Series& s, float last, float source) {
  leadInFillConstant(s, last, slotAt(s, source));
}

}  // namespace qv
