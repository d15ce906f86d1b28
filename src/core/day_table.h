// The day table: rows 0..500 of eight single-precision fields, and its counters.
#pragma once
#include <array>
#include <string>

namespace qv {

inline constexpr int kMaxDays = 500;     // rows 1..500 hold days
inline constexpr int kTableRows = 501;   // row 0 is the day before row 1

struct DayRow {
  float date = 0.0f;  // YYMMDD as a number
  float midPrice = 0.0f;
  float high = 0.0f;
  float low = 0.0f;
  float close = 0.0f;
  float totalIssues = 0.0f;
  float advances = 0.0f;
  float declines = 0.0f;
};

// midPrice and totalIssues follow from the stored fields.
inline void deriveDayFields(DayRow& r) {
  r.midPrice = (r.high + r.low) * 0.5f;
  r.totalIssues = r.advances + r.declines;
}

// A day from its six stored fields, in the data file's order, with the
// derived fields filled in.
inline DayRow storedDay(float date, float high, float low, float close, float advances, float declines) {
  DayRow r;
  r.date = date;
  r.high = high;
  r.low = low;
  r.close = close;
  r.advances = advances;
  r.declines = declines;
  deriveDayFields(r);
  return r;
}

struct DayTable {
  std::array<DayRow, kTableRows> rows{};
  // Whole numbers held as int: every count is exact in single precision,
  // and converting to float where formulas need it gives the same value.
  int dayCount = 0;
  int fileDayCount = 0;
  std::string dataFileName = "DJ.PRN";

  DayRow& operator[](int row) { return rows.at(static_cast<size_t>(row)); }
  const DayRow& operator[](int row) const { return rows.at(static_cast<size_t>(row)); }
};

}  // namespace qv
