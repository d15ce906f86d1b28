// Test support for the indicator computations: a day given by the five
// fields a computation reads, its table row, and the series computations write.
#pragma once
#include <array>

#include "core/day_table.h"
#include "core/series.h"
#include "core/session.h"

namespace qv::test {

struct PriceDay {
  float high = 0.0f;
  float low = 0.0f;
  float close = 0.0f;
  float advances = 0.0f;
  float declines = 0.0f;
};

inline DayRow rowOf(const PriceDay& d) {
  DayRow r;
  r.high = d.high;
  r.low = d.low;
  r.close = d.close;
  r.advances = d.advances;
  r.declines = d.declines;
  deriveDayFields(r);
  return r;
}

// Every series an indicator computation may write.
inline std::array<Series*, 7> computedSeries(Session& s) {
  return {&s.indicatorSeries, &s.workSeriesA, &s.workSeriesB, &s.workSeriesC,
          &s.workSeriesD,     &s.upperEnvelope, &s.lowerEnvelope};
}

}  // namespace qv::test
