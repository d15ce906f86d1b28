// The directional movement indicators: advance directional movement (7) and
// the directional breadth oscillator (13). Both are seeded with day 1's close
// less its mid price and smoothed with 2 / (N + 1).
#include "indicators/conventions.h"
#include "indicators/indicators.h"

namespace qv {

// Indicator 7. The signed changes of high and low (a falling high and a rising
// low count too), the close's distance from the mid price and the change of
// the close, added left to right.
void computeAdvanceDirectionalMovement(Session& s) {
  s.console.clearScreen();
  s.console.printAt(23, 10);
  const float a = smoothingWeight(s.console.askNumber("NO DAYS FOR INDEX?"));
  s.console.clearScreen();

  Series& out = s.indicatorSeries;
  const int days = dayCountOf(s.days);
  out[1] = dayValue(s.days[1].close - s.days[1].midPrice, out[0]);
  for (int i = 2; i <= days; ++i) {
    const DayRow& d = s.days[i];
    const DayRow& before = s.days[i - 1];
    const float m = ((d.high - before.high) - (d.low - before.low)) + (d.close - d.midPrice) +
                    (d.close - before.close);
    out[i] = dayValue((1.0f - a) * out[i - 1] + m * a, out[i - 1]);
  }
}

// Indicator 13. Only the upward extension of the high and the downward
// extension of the low count; a day with neither (an inside day) repeats the
// value before it exactly. The day's term is weighted by totalIssues.
void computeDirectionalBreadthOscillator(Session& s) {
  const float a = smoothingWeight(s.console.askNumber(" NO DAYS LENGTH?:"));

  Series& out = s.indicatorSeries;
  const int days = dayCountOf(s.days);
  out[1] = dayValue(s.days[1].close - s.days[1].midPrice, out[0]);
  for (int i = 2; i <= days; ++i) {
    const DayRow& d = s.days[i];
    const DayRow& before = s.days[i - 1];
    float up = d.high - before.high;
    if (up < 0.0f) up = 0.0f;
    float down = before.low - d.low;
    if (down < 0.0f) down = 0.0f;
    if (up == 0.0f && down == 0.0f) {
      out[i] = out[i - 1];
      continue;
    }
    const float q = ((up - d.midPrice) + d.close) - down;
    out[i] = dayValue((d.totalIssues * q) * a + (1.0f - a) * out[i - 1], out[i - 1]);
  }
}

}  // namespace qv
