// Writing the series CSV. Shortest round-trip text comes from std::to_chars,
// which picks the shortest digits that read back to the same float.
#include "tool/series_csv.h"

#include <algorithm>
#include <charconv>

#include "core/number_format.h"

namespace qv {

// Turns a chart outcome into CSV text: a header, then one row per day. Prices and computed values
// share one formatter, which the options choose. The conditions that add a header name are tested
// again in each row, so both keep the same number of columns.
std::string shortestText(float value) {
  char buf[32];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string seriesCsv(const ChartOutcome& chart, const SeriesCsvOptions& options) {
  auto text = [&](float v) { return options.workstationDigits ? valueText(v) : shortestText(v); };
  // A negative count gives the header alone, and one above kMaxDays stops at that day.
  const int days = std::clamp(chart.days.dayCount, 0, kMaxDays);

  std::string out = "date,high,low,close,indicator";
  if (chart.thrust) out += ",thrust";
  if (options.average) out += ",average,upper,lower";
  out += '\n';
  for (int d = 1; d <= days; ++d) {
    const DayRow& day = chart.days[d];
    const auto slot = static_cast<size_t>(d);
    const std::optional<CalendarDate>& date = chart.dates[slot];
    out += date ? isoText(*date) : valueText(day.date);
    for (float v : {day.high, day.low, day.close}) out += ',' + text(v);
    out += ',';
    if (options.leadIn || !chart.leadIn[slot]) out += text(chart.indicator[slot]);
    if (chart.thrust) {
      out += ',';
      if (options.leadIn || !chart.leadIn[slot]) out += text((*chart.thrust)[slot]);
    }
    if (options.average) {
      // With firstAveragedDay at 11, days 1 to 10 get three empty cells; their commas are still
      // written, so the columns stay aligned.
      const bool averaged = options.leadIn || d >= chart.firstAveragedDay;
      for (const Series* s : {&chart.average, &chart.upperEnvelope, &chart.lowerEnvelope}) {
        out += ',';
        if (averaged) out += text((*s)[slot]);
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace qv
