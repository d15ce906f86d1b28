// Writing the series CSV. Shortest round-trip text comes from std::to_chars,
// which picks the shortest digits that read back to the same float.
#include "tool/indicators/series_csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/number_format.h"

namespace qv {

namespace {

// Most cells are prices of two decimals. Below 10,000 such a float's
// shortest text is its two-decimal text without trailing zeros: any other
// text as short lies at least 0.01 away, beyond the float spacing there
// (at most 1/1024), and fixed notation is never longer than scientific.
// The value is one when the float nearest its whole number of cents over
// 100 is the value itself (a float division rounds as reading the text
// does). Returns the end of the text written, or nullptr for other values.
char* twoDecimalText(float value, char* out) {
  if (!(std::fabs(value) < 10000.0f)) return nullptr;
  const float scaled = value * 100.0f;
  const auto cents = static_cast<int32_t>(scaled + (scaled < 0.0f ? -0.5f : 0.5f));
  // Zero (and its sign) is left to the general form.
  if (cents == 0 || static_cast<float>(cents) / 100.0f != value) return nullptr;
  int32_t c = cents;
  if (c < 0) *out++ = '-', c = -c;
  out = std::to_chars(out, out + 8, c / 100).ptr;
  const int32_t hundredths = c % 100;
  if (hundredths != 0) {
    *out++ = '.';
    *out++ = static_cast<char>('0' + hundredths / 10);
    if (hundredths % 10 != 0) *out++ = static_cast<char>('0' + hundredths % 10);
  }
  return out;
}

}  // namespace

std::string shortestText(float value) {
  char buf[32];
  if (char* end = twoDecimalText(value, buf)) return std::string(buf, end);
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string seriesCsv(const ChartOutcome& chart, const SeriesCsvOptions& options) {
  auto text = [&](float v) { return options.workstationDigits ? valueText(v) : shortestText(v); };
  const int days = std::clamp(chart.days.dayCount, 0, kMaxDays);

  std::string out;
  // Room for every row at once: a string grown by doubling touches twice the pages.
  out.reserve(static_cast<size_t>(days + 1) * (options.average ? 96 : 64));
  out = "date,high,low,close,indicator";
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
