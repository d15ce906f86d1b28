// The named breadth measures, all in float. The averages are written
// E + a (x - E) in that order, as the published definitions give them. The
// advance-decline line's running sum is compensated (see CompensatedSum)
// and the summation index is taken from the oscillator's trends, so a
// history of 10,000 days or more keeps the digits a plain float sum loses.
#include "indicators/breadth_measures.h"

#include <cmath>
#include <optional>

#include "indicators/conventions.h"

namespace qv {

namespace {

// The two trend weights of the oscillator and the thrust's average weight.
constexpr float kFastTrendWeight = 0.10f;
constexpr float kSlowTrendWeight = 0.05f;
constexpr float kThrustWeight = 2.0f / 11.0f;
// The thrust: from below 0.40 to above 0.615 within 10 days.
constexpr float kThrustLow = 0.40f;
constexpr float kThrustHigh = 0.615f;
constexpr size_t kThrustDays = 10;

std::optional<float> defined(float x) {
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

// The oscillator's input for a day: A - D, or 1000 (A - D) / (A + D).
std::optional<float> oscillatorInput(const DayRow& d, bool ratioAdjusted) {
  const float difference = d.advances - d.declines;
  if (!ratioAdjusted) return defined(difference);
  const float total = d.advances + d.declines;
  if (total == 0.0f) return std::nullopt;
  return defined(1000.0f * difference / total);
}

// An exponential average started at the first value it is given.
class Trend {
 public:
  explicit Trend(float weight) : weight_(weight) {}
  float next(float x) {
    value_ = value_ ? *value_ + weight_ * (x - *value_) : x;
    return *value_;
  }

 private:
  float weight_;
  std::optional<float> value_;
};

}  // namespace

void CompensatedSum::add(float x) {
  const float t = sum_ + x;
  // The low-order part lost by the larger of the two operands' rounding.
  if (std::fabs(sum_) >= std::fabs(x))
    compensation_ += (sum_ - t) + x;
  else
    compensation_ += (x - t) + sum_;
  sum_ = t;
}

BreadthLine computeAdLine(std::span<const DayRow> days) {
  BreadthLine out;
  out.value.reserve(days.size());
  CompensatedSum sum;
  for (const DayRow& d : days) {
    const std::optional<float> x = defined(d.advances - d.declines);
    CompensatedSum next = sum;
    if (x) next.add(*x);
    if (!x || !std::isfinite(next.value())) {
      out.value.push_back(kNoResult);
      continue;
    }
    sum = next;
    out.value.push_back(sum.value());
  }
  return out;
}

BreadthLine computeMcClellanOscillator(std::span<const DayRow> days, bool ratioAdjusted) {
  BreadthLine out;
  out.value.reserve(days.size());
  Trend fast(kFastTrendWeight), slow(kSlowTrendWeight);
  for (const DayRow& d : days) {
    const std::optional<float> x = oscillatorInput(d, ratioAdjusted);
    if (!x) {
      out.value.push_back(kNoResult);
      continue;
    }
    const float tenPercent = fast.next(*x);
    const float fivePercent = slow.next(*x);
    out.value.push_back(tenPercent - fivePercent);
  }
  return out;
}

// The running sum of the oscillator, taken from its two trends. Each trend
// step E(t) - E(t-1) = a (x(t) - E(t-1)) gives, summed over the days,
//   sum of (E10 - E5) = 19 E5(t) - 9 E10(t) - 10 x(1),
// which equals the running sum exactly (the x's cancel). Its float error is
// that of today's two trends, a few units in their last place, where a float
// running sum gathers every day's rounding of both trends, 10 and 20 times
// over: some 1e-5 of the index after 10,000 days, more than its fifth digit.
BreadthLine computeSummationIndex(std::span<const DayRow> days, bool ratioAdjusted, float start) {
  BreadthLine out;
  out.value.reserve(days.size());
  Trend fast(kFastTrendWeight), slow(kSlowTrendWeight);
  std::optional<float> first;
  for (const DayRow& d : days) {
    const std::optional<float> x = oscillatorInput(d, ratioAdjusted);
    if (!x) {
      out.value.push_back(kNoResult);
      continue;
    }
    if (!first) first = *x;
    const float tenPercent = fast.next(*x);
    const float fivePercent = slow.next(*x);
    const float sum = 19.0f * fivePercent - 9.0f * tenPercent - 10.0f * *first;
    out.value.push_back(std::isfinite(sum) ? start + sum : kNoResult);
  }
  return out;
}

BreadthLine computeZweigBreadthThrust(std::span<const DayRow> days) {
  BreadthLine out;
  out.value.reserve(days.size());
  out.thrust.reserve(days.size());
  Trend average(kThrustWeight);
  // The last day the average stood below 0.40 since it was last above
  // 0.615: a rise is counted once, on the day it completes.
  constexpr size_t kNoLow = static_cast<size_t>(-1);
  size_t lastLow = kNoLow;
  for (size_t i = 0; i < days.size(); ++i) {
    const DayRow& d = days[i];
    const float total = d.advances + d.declines;
    const std::optional<float> ratio = total == 0.0f ? std::nullopt : defined(d.advances / total);
    if (!ratio) {
      out.value.push_back(kNoResult);
      out.thrust.push_back(kNoResult);
      continue;
    }
    const float z = average.next(*ratio);
    bool thrust = false;
    if (z < kThrustLow) {
      lastLow = i;
    } else if (z > kThrustHigh) {
      thrust = lastLow != kNoLow && i - lastLow <= kThrustDays;
      lastLow = kNoLow;
    }
    out.value.push_back(z);
    out.thrust.push_back(thrust ? 1.0f : 0.0f);
  }
  return out;
}

}  // namespace qv
