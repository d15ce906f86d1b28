// The named breadth lines' rows: name, words, options, the computation.
#include "tool/indicators/breadth_lines.h"

#include <array>

namespace qv {

namespace {

// Each named line is a row of constants plus a captureless lambda, so a lookup by name gives both
// the wording and the computation. Callers put the row found into a BreadthLineChoice, and the
// functions below work through its entry pointer. Each lambda passes on just the options its line
// uses and ignores the others.
constexpr std::array<BreadthLineEntry, 4> kEntries{{
    {"ad-line", "advance-decline line", "AD LINE", false, false, false,
     "running sum of advances - declines from 0; day 1 holds its own A - D",
     [](const BreadthLineChoice&, std::span<const DayRow> days) { return computeAdLine(days); }},
    {"mcclellan", "McClellan oscillator", "MCCLELLAN", true, false, false,
     "E10 - E5, the 10 % and 5 % trends of x = A - D, each E(t) = E(t-1) +\n"
     "  a (x(t) - E(t-1)) with a = 0.10 and 0.05, started at the first day's x",
     [](const BreadthLineChoice& c, std::span<const DayRow> days) {
       return computeMcClellanOscillator(days, c.ratioAdjusted);
     }},
    {"summation", "McClellan summation index", "SUMMATION", true, true, false,
     "S(t) = S(t-1) + the McClellan oscillator, from --start before the first day",
     [](const BreadthLineChoice& c, std::span<const DayRow> days) {
       // By the formula above, both trends start at the first x, so the first oscillator value is
       // 0 and S(1) equals start.
       return computeSummationIndex(days, c.ratioAdjusted, c.start);
     }},
    {"zweig", "Zweig breadth thrust", "ZWEIG", false, false, true,
     "10-day exponential average (a = 2/11) of A / (A + D), started at the\n"
     "  first day's ratio",
     [](const BreadthLineChoice&, std::span<const DayRow> days) { return computeZweigBreadthThrust(days); }},
}};

}  // namespace

std::span<const BreadthLineEntry> breadthLineEntries() { return kEntries; }

// The match is exact and case-sensitive. The pointer leads into the static table, so it stays
// valid and must not be freed.
const BreadthLineEntry* breadthLineEntry(std::string_view name) {
  for (const BreadthLineEntry& e : kEntries)
    if (e.name == name) return &e;
  return nullptr;
}

// Needs a non-null entry, though a default choice holds nullptr.
BreadthLine computeBreadthLine(const BreadthLineChoice& c, std::span<const DayRow> days) {
  return c.entry->compute(c, days);
}

std::string breadthLineName(const BreadthLineChoice& c) {
  std::string s = std::string(c.entry->name) + " (" + std::string(c.entry->title);
  // Follows the flag alone, without checking takesRatioAdjusted.
  if (c.ratioAdjusted) s += ", ratio-adjusted";
  return s + ")";
}

std::string breadthLineChartName(const BreadthLineChoice& c) {
  return std::string(c.entry->chartName) + (c.ratioAdjusted ? " RA" : "");
}

}  // namespace qv
