// The window statistics indicators: volume/breadth TRIN (16), inside-outside
// day (23) and the commodity channel index (26). Each day's window sums start
// from zero and take the window's days oldest first; a day paired with the
// day before pairs day 1 with row 0.
//
// A negative day count computes no day (its window would end before it
// starts), so the series shows 0. A count so large that no window fits
// computes no day either, and the lead-in fill then copies a slot nothing
// wrote: zero. A day without a result carries the slot before it.
#include "indicators/conventions.h"
#include "indicators/indicators.h"

namespace qv {

void computeInsideOutsideDay(Session& s) {
  const float n = s.console.askNumber("ENTER # DAYS");
  s.console.clearScreen();
  if (!(n >= 0.0f)) return;

  Series& out = s.indicatorSeries;
  forEachDay(n + 1.0f, lastDayOf(s.days), [&](int row, float i) {
    float up = 0.0f, down = 0.0f;  // weighted up and down sums
    float u = 0.0f, v = 0.0f;      // the last rise of the high, fall of the low
    forEachDay(i - n, i, [&](int j, float counter) {
      const int before = roundHalfAway(counter - 1.0f);
      const DayRow& today = s.days[j];
      const DayRow& yesterday = s.days[before];
      float r = today.high - today.low;
      if (r == 0.0f) r = 1.0f;
      // An inside day repeats the previous day's value; every later window
      // re-applies this, so only the last day keeps a computed value there.
      if (today.low >= yesterday.low && today.high <= yesterday.high) {
        out[j] = out[before];
        return;
      }
      // A move that did not happen today leaves the earlier one of this window.
      if (today.high > yesterday.high) u = today.high - yesterday.high;
      if (today.low < yesterday.low) v = yesterday.low - today.low;
      if (u > v) {
        up = up + ((u - v) / r) * today.totalIssues;
      } else if (u < v) {
        down = down + ((v - u) / r) * today.totalIssues;
      }
    });
    if (down == 0.0f) down = 1E-23f;
    float x = up / down;
    x = 100.0f - 100.0f / (x + 1.0f);
    const float previous = out[static_cast<size_t>(roundHalfAway(i - 1.0f))];  // as the window left it
    out[row] = dayValue(previous * 0.67f + x * 0.33f, previous);
  });
  // No lead-in fill: the days before the first window keep zero.
}

void computeCci(Session& s) {
  const float n = s.console.askNumber("HOW MANY CCI DAYS:");
  s.console.clearScreen();
  if (!(n >= 0.0f)) return;

  Series& mean = s.workSeriesB;
  Series& out = s.indicatorSeries;
  // The first day is N itself: its window of N days starts at day 1.
  forEachDay(n, lastDayOf(s.days), [&](int row, float i) {
    const float first = i - n + 1.0f;
    float sum = 0.0f;
    forEachDay(first, i, [&](int j, float) { sum = sum + s.days[j].close; });
    // No result for N = 0 (the mean of no closes) and for a window of equal
    // closes (a zero root), which every window of N = 1 is.
    const float m = quotient(sum, n);
    float squares = 0.0f;
    forEachDay(first, i, [&](int j, float) {
      const float deviation = s.days[j].close - m;
      squares = squares + deviation * deviation;
    });
    mean[row] = dayValue(m, mean[row - 1]);
    out[row] = dayValue(quotient(s.days[row].close - m, squareRoot(squares)), out[row - 1]);
  });
  // Day N is computed, but days 1..N all show day N + 1.
  leadInFill(out, n, n + 1.0f);
}

void computeVolumeBreadthTrin(Session& s) {
  const float n = s.console.askNumber(" NO DAYS FOR INDEX:");
  if (!(n >= 0.0f)) return;

  Series& out = s.indicatorSeries;
  forEachDay(n + 1.0f, lastDayOf(s.days), [&](int row, float i) {
    // Rises of the high and falls of the low stand in for up and down volume.
    float rises = 0.0f, falls = 0.0f, advances = 0.0f, declines = 0.0f;
    forEachDay(i - n, i, [&](int j, float counter) {
      const DayRow& today = s.days[j];
      const DayRow& yesterday = s.days[roundHalfAway(counter - 1.0f)];
      const float rise = today.high - yesterday.high;
      if (rise > 0.0f) rises = rises + rise;
      const float fall = yesterday.low - today.low;
      if (fall > 0.0f) falls = falls + fall;
      advances = advances + today.advances;
      declines = declines + today.declines;
    });
    if (falls == 0.0f) falls = 1.0f;
    if (rises == 0.0f) rises = 1.0f;
    // (A / D) / (U / V), in this order; a window without declines has no result.
    out[row] = dayValue(quotient(advances, declines * rises) * falls, out[row - 1]);
  });
  // N + 1 leading days, from slot N + 2: the first computed day is overwritten.
  leadInFill(out, n + 1.0f, n + 2.0f);
}

}  // namespace qv
