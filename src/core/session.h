// Session: the program-wide state of one run - the day table and its
// counters, the file history, the series and the chart settings. Owned by
// main (or by a test), passed to every operation.
#pragma once
#include <string>

#include "core/console.h"
#include "core/day_table.h"
#include "core/file_history.h"
#include "core/series.h"

namespace qv {

struct ChartSettings {
  float averagePeriod = 0.0f;
  std::string centreAverage = "N";
  float envelopeFraction = 0.0f;
  float indicatorNumber = 0.0f;
  // The companion command's named lines: shown on the bottom line in place
  // of " #" and the number. The workstation never sets it.
  std::string lineName;
};

struct Session {
  explicit Session(Console& c) : console(c) {}

  Console& console;
  DayTable days;
  FileHistory history;

  Series indicatorSeries{};
  Series movingAverage{};
  Series upperEnvelope{};
  Series lowerEnvelope{};
  Series workSeriesA{};
  Series workSeriesB{};
  Series workSeriesC{};
  Series workSeriesD{};

  ChartSettings chart;
};

}  // namespace qv
