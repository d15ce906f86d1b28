// Test support: made-up trading days and data files of any length, written
// with the program's own writer.
#pragma once
#include <string>

#include "core/data_file.h"
#include "core/day_table.h"

namespace qv::test {

// Day i (1-based) of a made-up history: distinct, exactly representable fields.
inline DayRow sampleDay(int i) {
  DayRow r;
  r.date = static_cast<float>(800000 + i);
  r.high = 1000.0f + static_cast<float>(i) * 0.25f;
  r.low = 990.0f + static_cast<float>(i) * 0.25f;
  r.close = 995.5f + static_cast<float>(i) * 0.25f;
  r.advances = static_cast<float>(700 + i % 300);
  r.declines = static_cast<float>(900 - i % 300);
  deriveDayFields(r);
  return r;
}

inline std::string dayLines(const DayRow& r) {
  std::string out;
  writeDayLines(out, r);
  return out;
}

// Days first..last of the made-up history as data lines, without the mark.
inline std::string sampleDayLines(int first, int last) {
  std::string out;
  for (int i = first; i <= last; ++i) writeDayLines(out, sampleDay(i));
  return out;
}

// A whole data file of n made-up days, with its end-of-data mark.
inline std::string sampleDataFile(int n) { return sampleDayLines(1, n) + '\x1A'; }

// A data file of n days whose values lie at the ends of the float range,
// signs mixed (tiny, huge, -0): the dialogue fuzzer's WILD.PRN.
inline std::string wildDataFile(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) {
    const float big = i % 2 == 0 ? 3.0e38f : -3.0e38f;
    const float tiny = i % 3 == 0 ? 1.0e-45f : -0.0f;
    writeDayLines(out, storedDay(static_cast<float>(i), i % 5 == 0 ? tiny : big, i % 7 == 0 ? big : tiny,
                                 i % 2 == 0 ? tiny : big, i % 4 == 0 ? 0.0f : big, i % 3 == 0 ? -big : 0.0f));
  }
  return out + '\x1A';
}

inline bool sameStoredFields(const DayRow& a, const DayRow& b) {
  return a.date == b.date && a.high == b.high && a.low == b.low && a.close == b.close &&
         a.advances == b.advances && a.declines == b.declines && a.midPrice == b.midPrice &&
         a.totalIssues == b.totalIssues;
}

}  // namespace qv::test
