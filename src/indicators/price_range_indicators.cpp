// The price-range indicators: relative volume (5), backcast range (8),
// percent range (10) and volatility (12), all built on the day's range
// high - low and exponentially smoothed with 2 / (N + 1).
#include "indicators/conventions.h"
#include "indicators/indicators.h"

namespace qv {
namespace {

// The day's range as a divisor: a range of exactly zero divides by 1.
float guardedRange(const DayRow& d) {
  const float r = d.high - d.low;
  return r == 0.0f ? 1.0f : r;
}

}  // namespace

// Indicator 5. The day's range stands for volume: a short minus a long
// exponential average of it. Both averages start from the zero in slot 0, so
// day 1 shows (a1 - a2) x range. WorkSeriesC keeps the short average,
// WorkSeriesD the long one.
void computeRelativeVolume(Session& s) {
  s.console.clearScreen();
  s.console.printAt(23, 10);
  const float a1 = smoothingWeight(s.console.askNumber(" SHORT FILTER NO. DAYS ? ==>"));
  s.console.printAt(24, 10);
  const float a2 = smoothingWeight(s.console.askNumber(" LONG FILTER NO. DAYS ? ==>"));

  Series& shortAverage = s.workSeriesC;
  Series& longAverage = s.workSeriesD;
  Series& out = s.indicatorSeries;
  const int days = dayCountOf(s.days);
  for (int i = 1; i <= days; ++i) {
    const float r = s.days[i].high - s.days[i].low;
    shortAverage[i] = dayValue((1.0f - a1) * shortAverage[i - 1] + r * a1, shortAverage[i - 1]);
    longAverage[i] = dayValue((1.0f - a2) * longAverage[i - 1] + r * a2, longAverage[i - 1]);
    out[i] = dayValue(shortAverage[i] - longAverage[i], out[i - 1]);
  }
}

// Indicator 8. The close's position within the day's range (kept in
// WorkSeriesD), its change over N days, exponentially smoothed. Days up to N
// have no N-day change; they take the value of day N + 1 afterwards.
void computeBackcastRange(Session& s) {
  const float n = s.console.askNumber("NO. DAYS FOR BACKCAST RANGE INDICATOR ?");
  const float a = smoothingWeight(n);

  Series& position = s.workSeriesD;
  Series& out = s.indicatorSeries;
  const int days = dayCountOf(s.days);
  for (int i = 1; i <= days; ++i) {
    const DayRow& d = s.days[i];
    position[i] = dayValue((d.close - d.low) / guardedRange(d), position[i - 1]);
    const float day = static_cast<float>(i);
    if (day > n) {
      // A negative N looks ahead of the day, at slots not yet written: zero.
      const float change = position[i] - slotAt(position, day - n);
      out[i] = dayValue(a * change + (1.0f - a) * out[i - 1], out[i - 1]);
    }
  }
  leadInFill(out, n, n + 1.0f);
}

// Indicator 10. Exponential average of where the close lies against the
// middle of the day's range, as a fraction of the range, seeded with day 1's
// own value. The middle is taken from high and low, not from midPrice.
void computePercentRange(Session& s) {
  const float a = smoothingWeight(s.console.askNumber("NO DAYS PERCENT RANGE:"));
  s.console.clearScreen();

  auto term = [](const DayRow& d) { return (d.close - (d.high + d.low) * 0.5f) / guardedRange(d); };
  Series& out = s.indicatorSeries;
  const int days = dayCountOf(s.days);
  out[1] = dayValue(term(s.days[1]), out[0]);
  for (int i = 2; i <= days; ++i) {
    out[i] = dayValue((1.0f - a) * out[i - 1] + a * term(s.days[i]), out[i - 1]);
  }
}

// Indicator 12. Exponential average of the day's range, starting from the
// zero in slot 0, so day 1 shows a x range.
void computeVolatility(Session& s) {
  const float a = smoothingWeight(s.console.askNumber("NO. DAYS VOLATILITY?"));

  Series& out = s.indicatorSeries;
  const int days = dayCountOf(s.days);
  for (int i = 1; i <= days; ++i) {
    const float r = s.days[i].high - s.days[i].low;
    out[i] = dayValue((1.0f - a) * out[i - 1] + a * r, out[i - 1]);
  }
  s.console.clearScreen();
}

}  // namespace qv
