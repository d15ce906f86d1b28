// Indicator 27, the dialogue: one pass per filter - weight count, four cycle
// lengths, data spacing, the error factor as advice - each pass's output
// added onto the indicator series until the user stops with anything but "Y".
#include "filter/band_pass_filter.h"

#include <cmath>
#include <optional>

#include "filter/band_pass_application.h"
#include "filter/band_pass_design.h"

namespace qv {
namespace {

// Asked on a cleared screen until the count is not even; the design takes
// any other answer (weightsFor says how many weights it makes).
float askWeightCount(Console& c) {
  for (;;) {
    c.clearScreen();
    const float answer = c.askNumber("NO. FILTER WEIGHTS (MUST BE ODD):");
    if (!asksWeightCountAgain(answer)) return answer;
  }
}

void showErrorFactor(Console& c, float factor) {
  c.print("ERROR FACTOR = ");
  // A factor without a result (a cycle length or spacing that gives none) reads 0.
  c.printNumber(std::isfinite(factor) ? factor : 0.0f);
  c.print(" 300 = 5% ERROR, 500 = 2.5% ERROR, 700 = 1.5% ERROR.");
  c.lineEnd();
  c.print("MIN. ACCEPTABLE IS 500");
  c.lineEnd();
}

void runOnePass(Session& s) {
  Console& c = s.console;
  BandPassDesign d;
  d.weightCount = askWeightCount(c);
  d.lowCutoff = c.askNumber("LOW CUTOFF");
  d.lowRolloff = c.askNumber("LOW ROLLOFF:");
  d.highRolloff = c.askNumber("HIGH ROLLOFF:");
  d.highCutoff = c.askNumber("HIGH CUTOFF:");
  c.print("CONVERT FREQUENCIES TO RADIANS PER YEAR");
  c.lineEnd();
  d.periodsPerYear = periodsPerYearFor(c.askNumber(" IS DATA: 1.MONTHLY   2.WEEKLY   3.DAILY  ?:"));
  showErrorFactor(c, errorFactor(d.weightCount, angularFrequency(d.lowCutoff), angularFrequency(d.lowRolloff),
                                 d.periodsPerYear));
  // A design without a result adds nothing: the series stays as it was.
  if (const std::optional<FilterWeights> weights = designBandPass(d)) applyBandPass(*weights, s.days, s.indicatorSeries);
}

}  // namespace

void runDigitalFilters(Session& s) {
  for (;;) {
    runOnePass(s);
    s.console.clearScreen();
    if (s.console.askText("ADD ANOTHER SERIES?(Y/N):") != "Y") break;
  }
  s.console.clearScreen();
}

}  // namespace qv
