// The breadth measures technicians know by name: the advance-decline line,
// the McClellan oscillator and summation index, and the Zweig breadth
// thrust. Unlike the chart menu's indicators they run over a whole history
// (every day of a data file, not only the 500 of the day table), because
// each is a running sum or an average started on the history's first day.
#pragma once
#include <span>
#include <vector>

#include "core/day_table.h"

namespace qv {

// One value per day of the history given, in its order. A day whose value
// is undefined (a ratio form on a day with advances + declines = 0, or a
// breadth value beyond the float range) holds kNoResult (NaN); the running
// sums and averages carry on from the last defined value.
struct BreadthLine {
  std::vector<float> value;
  std::vector<float> thrust;  // Zweig only: 1 on a thrust day, 0 otherwise, NaN where undefined
};

// The running sum of advances - declines from 0: day 1 holds A - D of day 1.
BreadthLine computeAdLine(std::span<const DayRow> days);

// The 10 % trend minus the 5 % trend of x = A - D (ratio-adjusted:
// x = 1000 (A - D) / (A + D)); each trend E(t) = E(t-1) + a (x(t) - E(t-1)),
// started at the first defined day's x, so that day's value is 0.
BreadthLine computeMcClellanOscillator(std::span<const DayRow> days, bool ratioAdjusted);

// `start` plus the running sum of the oscillator (taken from its trends,
// which gives the same sum without gathering each day's rounding).
BreadthLine computeSummationIndex(std::span<const DayRow> days, bool ratioAdjusted, float start);

// The 10-day exponential average (a = 2/11) of A / (A + D), started at the
// first defined day's ratio; `thrust` marks each day that completes a rise
// from below 0.40 to above 0.615 within 10 days.
BreadthLine computeZweigBreadthThrust(std::span<const DayRow> days);

// A running float sum with Neumaier's compensation: the total stays within
// a unit or two in the last place of the exact sum of the terms, however
// many terms, where a plain float sum of 10,000 terms can drift by
// thousands of half-units. All float: no wider type is used.
class CompensatedSum {
 public:
  explicit CompensatedSum(float start = 0.0f) : sum_(start) {}
  void add(float x);
  float value() const { return sum_ + compensation_; }

 private:
  float sum_;
  float compensation_ = 0.0f;
};

}  // namespace qv
