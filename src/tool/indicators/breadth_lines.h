// The breadth measures `series` and `chart` take by name beside the menu's
// numbers: one row each - the name, its options, how the chart's bottom
// line and the messages name it - and the computation over a history.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/day_table.h"
#include "indicators/breadth_measures.h"

namespace qv {

struct BreadthLineChoice;

struct BreadthLineEntry {
  std::string_view name;       // as typed: "mcclellan"
  std::string_view title;      // "McClellan oscillator"
  std::string_view chartName;  // on the chart's bottom line: "MCCLELLAN"
  bool takesRatioAdjusted = false;
  bool takesStart = false;
  bool hasThrust = false;      // a second column, `thrust`
  std::string_view formula;    // for --list, its lines indented by two
  BreadthLine (*compute)(const BreadthLineChoice&, std::span<const DayRow>);
};

std::span<const BreadthLineEntry> breadthLineEntries();
// The row named exactly `name`; nullptr for any other text.
const BreadthLineEntry* breadthLineEntry(std::string_view name);

struct BreadthLineChoice {
  const BreadthLineEntry* entry = nullptr;
  bool ratioAdjusted = false;
  float start = 0.0f;
};

// The line over every day given.
BreadthLine computeBreadthLine(const BreadthLineChoice& choice, std::span<const DayRow> days);
// "mcclellan (McClellan oscillator, ratio-adjusted)", for the messages.
std::string breadthLineName(const BreadthLineChoice& choice);
// "MCCLELLAN RA", for the bottom line.
std::string breadthLineChartName(const BreadthLineChoice& choice);

}  // namespace qv
