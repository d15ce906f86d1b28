// The run-count and change indicators: rate of change (15), reversal index
// (17) and pork belly index (20). Each looks back N days from every day; none
// divides, and none compares a day with row 0.
//
// A negative day count computes no day (its look-back would run ahead of the
// day, past the loaded days), so the series shows 0. A count so large that no
// day is computed leaves the lead-in fill copying a slot nothing wrote: zero.
#include <string>

#include "indicators/conventions.h"
#include "indicators/day_loops.h"
#include "indicators/indicators.h"

namespace qv {
namespace {

// True for breadth, false for the index prices; any other answer clears the
// screen and asks again.
bool askRateOfChangeSource(Console& console) {
  for (;;) {
    const std::string a = console.askText("RATE OF CHANGE FOR (D)JI OR (B)READTH  (D/B):");
    if (a == "D" || a == "d") return false;
    if (a == "B" || a == "b") return true;
    console.clearScreen();
  }
}

}  // namespace

void computeRateOfChange(Session& s) {
  const bool breadth = askRateOfChangeSource(s.console);
  const float n = s.console.askNumber("NO. DAYS RATE OF CHANGE TO USE:");
  s.console.clearScreen();

  Series& adLine = s.workSeriesB;  // the advance-decline line, from zero in slot 0
  const int lastRow = lastDay(s);
  if (breadth) {
    for (int d = 1; d <= lastRow; ++d) adLine[d] = adLine[d - 1] - s.days[d].declines + s.days[d].advances;
  }
  if (!usableDayCount(n)) return;

  Series& out = s.indicatorSeries;
  const float last = lastDayBound(s);
  for (float i = n + 1.0f; i <= last; i += 1.0f) {
    const int day = dayIndex(i);
    const int from = dayIndex(i - n);
    // Index prices: the high of day i against the low of day i - N.
    const float c = breadth ? adLine[day] - adLine[from] : s.days[day].high - s.days[from].low;
    out[day] = c * 0.33f + out[dayIndex(i - 1.0f)] * 0.67f;
  }
  fillLeadingDays(out, n, n + 1.0f);
}

void computeReversalIndex(Session& s) {
  const float n = s.console.askNumber("  NO.DAYS?");
  s.console.clearScreen();
  if (!usableDayCount(n)) return;

  Series& out = s.indicatorSeries;
  const float last = lastDayBound(s);
  for (float i = n + 1.0f; i <= last; i += 1.0f) {
    // Newest first, at most N days: a falling run counts down; only a day
    // whose close did not fall counts its rising run up.
    const float oldest = i - n + 1.0f;
    float count = 0.0f;
    for (float j = i; j >= oldest; j -= 1.0f) {
      if (!(s.days[dayIndex(j)].close < s.days[dayIndex(j - 1.0f)].close)) break;
      count = count - 1.0f;
    }
    if (count == 0.0f) {
      for (float j = i; j >= oldest; j -= 1.0f) {
        if (!(s.days[dayIndex(j)].close > s.days[dayIndex(j - 1.0f)].close)) break;
        count = count + 1.0f;
      }
    }
    out[dayIndex(i)] = count;
  }
  fillLeadingDays(out, n, n + 1.0f);
}

void computePorkBellyIndex(Session& s) {
  const float n = s.console.askNumber("NO. DAYS TO FILTER?:");
  s.console.clearScreen();
  if (!usableDayCount(n)) return;

  Series& opening = s.workSeriesA;
  Series& out = s.indicatorSeries;
  const float last = lastDayBound(s);
  // The opening up-run of day i counts from the oldest of its N days forward,
  // so it is 0 whenever that oldest day did not close higher.
  for (float i = n + 1.0f; i <= last; i += 1.0f) {
    float count = 0.0f;
    for (float j = i - n + 1.0f; j <= i; j += 1.0f) {
      if (!(s.days[dayIndex(j)].close > s.days[dayIndex(j - 1.0f)].close)) break;
      count = count + 1.0f;
    }
    opening[dayIndex(i)] = count;
  }
  // Opening counts of days up to N were never computed and read zero.
  for (float i = n + 1.0f; i <= last; i += 1.0f) {
    float sum = 0.0f;
    for (float j = i - n + 1.0f; j <= i; j += 1.0f) sum = sum + opening[dayIndex(j)];
    out[dayIndex(i)] = sum;
  }
  // No lead-in fill: days 1..N keep zero.
}

}  // namespace qv
