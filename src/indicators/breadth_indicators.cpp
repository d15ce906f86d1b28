// The breadth indicators: the Bolton breadth index (1), the advance-decline
// oscillator (4), the advance-decline ratio (6) and normalized breadth (14).
#include "indicators/conventions.h"
#include "indicators/indicators.h"

namespace qv {

// Indicator 1. The fill of slots 1..10 from slot 10 hides the seed's first
// days whatever N is; with fewer than 10 days it copies an unwritten slot, so
// the whole series reads zero.
void computeBoltonBreadthIndex(Session& s) {
  s.console.clearScreen();
  s.console.printAt(23, 10);
  const float n = s.console.askNumber("NO DAYS FOR BBI?:");
  const std::string mode = s.console.askText("BBI OF (B)READTH OR (D)JI? (B/D):");
  const bool breadth = mode == "B" || mode == "b";

  const float a = smoothingWeight(n);
  const int days = dayCountOf(s.days);
  Series& out = s.indicatorSeries;

  // The day's term: root of advances minus root of declines, or (price mode)
  // root of the close's rise from the low minus root of its fall from the high.
  auto term = [&](const DayRow& r) {
    if (breadth) return squareRoot(r.advances) - squareRoot(r.declines);
    return squareRoot(r.close - r.low) - squareRoot(r.high - r.close);
  };

  out[1] = breadth ? 1.0f : dayValue(term(s.days[1]), out[0]);
  for (int i = 2; i <= days; ++i) {
    out[i] = dayValue(a * term(s.days[i]) + (1.0f - a) * out[i - 1], out[i - 1]);
  }
  leadInFill(out, 10.0f, 10.0f);
}

// Indicator 4. The N-day average of advances minus declines; for N = 1 exactly
// the cumulative advance-decline line (slot 0 reads zero, so it starts at day
// 1's difference). The fill of N + 2 slots overwrites computed days N, N + 1.
void computeAdOscillator(Session& s) {
  s.console.clearScreen();
  s.console.printAt(23, 10);
  const float n = s.console.askNumber("NO. DAYS FOR A/D? ==>");

  Series& out = s.indicatorSeries;
  forEachDay(n, lastDayOf(s.days), [&](int row, float i) {
    float sum = 0.0f;
    forEachDay(i - n + 1.0f, i, [&](int j, float) {
      sum = (sum - s.days[j].declines) + s.days[j].advances;
    });
    float value = quotient(sum, n);
    if (n == 1.0f) value = (s.days[row].advances - s.days[row].declines) + out[row - 1];
    out[row] = dayValue(value, out[row - 1]);
  });
  leadInFill(out, n + 2.0f, n + 2.0f);
}

// Indicator 6. Advances over declines, both summed over the N + 1 days
// i - N .. i; the first computed day sums days 1 .. N + 1 and never reads row 0.
void computeAdRatio(Session& s) {
  s.console.clearScreen();
  s.console.printAt(23, 10);
  const float n = s.console.askNumber("NO DAYS FOR RATIO:");
  s.console.clearScreen();
  s.console.printAt(23, 10);
  s.console.print("COMPUTING...");

  Series& out = s.indicatorSeries;
  forEachDay(n + 1.0f, lastDayOf(s.days), [&](int row, float i) {
    float advances = 0.0f;
    float declines = 0.0f;
    forEachDay(i - n, i, [&](int j, float) {
      advances = advances + s.days[j].advances;
      declines = declines + s.days[j].declines;
    });
    out[row] = dayValue(quotient(advances, declines), out[row - 1]);
  });
  leadInFill(out, n, n + 1.0f);
  s.console.clearScreen();
}

// Indicator 14. Exponential average of (advances - declines) / (advances +
// declines), seeded with day 1's own value.
void computeNormalizedBreadth(Session& s) {
  const float n = s.console.askNumber(" NO. DAYS?");
  const float a = smoothingWeight(n);
  const int days = dayCountOf(s.days);
  Series& out = s.indicatorSeries;

  auto term = [&](const DayRow& r) {
    return quotient(r.advances - r.declines, r.advances + r.declines);
  };
  out[1] = dayValue(term(s.days[1]), out[0]);
  for (int i = 2; i <= days; ++i) {
    out[i] = dayValue((1.0f - a) * out[i - 1] + a * term(s.days[i]), out[i - 1]);
  }
  s.console.clearScreen();
}

}  // namespace qv
