// The run-count and change indicators: rate of change (15), reversal index
// (17) and pork belly index (20). Each looks back N days from every day; none
// divides, and none compares a day with row 0.
//
// A negative day count computes no day (its look-back would run ahead of the
// day, past the loaded days), so the series shows 0. A count so large that no
// day is computed leaves the lead-in fill copying a slot nothing wrote: zero.
#include <string>

#include "indicators/conventions.h"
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
  const int days = dayCountOf(s.days);
  if (breadth) {
    for (int d = 1; d <= days; ++d) adLine[d] = adLine[d - 1] - s.days[d].declines + s.days[d].advances;
  }
  if (!(n >= 0.0f)) return;

  Series& out = s.indicatorSeries;
  forEachDay(n + 1.0f, lastDayOf(s.days), [&](int row, float i) {
    const int from = roundHalfAway(i - n);
    // Index prices: the high of day i against the low of day i - N.
    const float c = breadth ? adLine[row] - adLine[from] : s.days[row].high - s.days[from].low;
    out[row] = c * 0.33f + out[static_cast<size_t>(roundHalfAway(i - 1.0f))] * 0.67f;
  });
  leadInFill(out, n, n + 1.0f);
}

void computeReversalIndex(Session& s) {
  const float n = s.console.askNumber("  NO.DAYS?");
  s.console.clearScreen();
  if (!(n >= 0.0f)) return;

  const auto close = [&](float day) { return s.days[roundHalfAway(day)].close; };
  Series& out = s.indicatorSeries;
  forEachDay(n + 1.0f, lastDayOf(s.days), [&](int row, float i) {
    // Newest first, at most N days (back to day i - N + 1, whose partner
    // i - N is day 1 or later): a falling run counts down; only a day whose
    // close did not fall counts its rising run up.
    const float oldest = i - n + 1.0f;
    float count = 0.0f;
    for (float j = i; j >= oldest && close(j) < close(j - 1.0f); j -= 1.0f) count = count - 1.0f;
    if (count == 0.0f) {
      for (float j = i; j >= oldest && close(j) > close(j - 1.0f); j -= 1.0f) count = count + 1.0f;
    }
    out[row] = count;
  });
  leadInFill(out, n, n + 1.0f);
}

void computePorkBellyIndex(Session& s) {
  const float n = s.console.askNumber("NO. DAYS TO FILTER?:");
  s.console.clearScreen();
  if (!(n >= 0.0f)) return;

  Series& opening = s.workSeriesA;
  Series& out = s.indicatorSeries;
  const float last = lastDayOf(s.days);
  // The opening up-run of day i counts from the oldest of its N days forward,
  // so it is 0 whenever that oldest day did not close higher.
  forEachDay(n + 1.0f, last, [&](int row, float i) {
    float count = 0.0f;
    bool rising = true;
    forEachDay(i - n + 1.0f, i, [&](int j, float counter) {
      rising = rising && s.days[j].close > s.days[roundHalfAway(counter - 1.0f)].close;
      if (rising) count = count + 1.0f;
    });
    opening[row] = count;
  });
  // Opening counts of days up to N were never computed and read zero.
  forEachDay(n + 1.0f, last, [&](int row, float i) {
    float sum = 0.0f;
    forEachDay(i - n + 1.0f, i, [&](int j, float) { sum = sum + opening[j]; });
    out[row] = sum;
  });
  // No lead-in fill: days 1..N keep zero.
}

}  // namespace qv
