// An indicator's series as CSV: one row per day of the table, oldest first,
// every value in a text that reads back to the same float.
#pragma once
#include <string>

#include "tool/indicators/chart_engine.h"

namespace qv {

struct SeriesCsvOptions {
  bool workstationDigits = false;  // the workstation's 7-digit text instead of the shortest exact one
  bool leadIn = false;             // the lead-in days' filled values instead of empty cells
  bool average = false;            // the moving average and its two envelopes as well
};

// date,high,low,close,indicator[,thrust][,average,upper,lower] (thrust for
// a named line that has one). Dates in ISO form
// (a date number that names no calendar day as its number). Days without a
// value of their own - the indicator's lead-in, the days before the average
// begins - are empty unless `leadIn`, which writes what the chart holds.
std::string seriesCsv(const ChartOutcome& chart, const SeriesCsvOptions& options);

// The shortest text that reads back to `value` exactly (1513.53, 1e-05).
std::string shortestText(float value);

}  // namespace qv
