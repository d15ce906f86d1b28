// Synthetic market days for the benchmarks: a deterministic source of
// numbers in 0..1, a full table of 500 wandering days, and the bytes of a
// 40,000-day data file in the program's own format.
#pragma once
#include <cstdint>
#include <string>

#include "core/data_file.h"
#include "core/day_table.h"

namespace qv::bench {

// A linear congruential sequence; each benchmark seeds its own table.
class UnitRandom {
 public:
  explicit UnitRandom(uint32_t seed) : state_(seed) {}
  float next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 16777216.0f;  // 0 .. 1
  }

 private:
  uint32_t state_;
};

// 500 days of a wandering index with plausible breadth; deterministic.
inline void fillWanderingDays(DayTable& t) {
  UnitRandom random(1987u);
  float level = 1800.0f;
  for (int i = 1; i <= kMaxDays; ++i) {
    DayRow& r = t[i];
    level = level + (random.next() - 0.49f) * 30.0f;
    r.date = static_cast<float>(860000 + i);
    r.high = level + random.next() * 15.0f;
    r.low = level - random.next() * 15.0f;
    r.close = r.low + (r.high - r.low) * random.next();
    r.advances = 400.0f + random.next() * 800.0f;
    r.declines = 400.0f + random.next() * 800.0f;
    deriveDayFields(r);
  }
  t.dayCount = kMaxDays;
}

// A 40,000-day data file (far more than the table holds), made once.
inline const std::string& longHistoryBytes() {
  static const std::string bytes = [] {
    std::string b;
    for (int i = 1; i <= 40000; ++i) {
      DayRow r;
      r.date = static_cast<float>(500000 + i);
      r.high = 1000.25f + static_cast<float>(i % 977) * 0.5f;
      r.low = r.high - 12.75f;
      r.close = r.low + 6.5f;
      r.advances = static_cast<float>(600 + i % 700);
      r.declines = static_cast<float>(1300 - i % 700);
      writeDayLines(b, r);
    }
    b += kEndOfDataMark;
    return b;
  }();
  return bytes;
}

}  // namespace qv::bench
