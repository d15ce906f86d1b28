// The chart's scales and coordinate formulas, evaluated in the order the
// plotted pixels depend on.
#include "chart/chart_geometry.h"

namespace qv {

ChartScales findScales(const DayTable& days, const Series& indicator, int dayCount) {
  float highest = 0.0f;
  float indicatorHighest = 0.0f;
  float indicatorLowest = 1e12f;
  float lowest = 1e12f;
  // Only a strictly greater (smaller) value replaces the one found so far.
  for (int i = 1; i <= dayCount; ++i) {
    const DayRow& day = days[i];
    const float value = indicator[static_cast<size_t>(i)];
    if (day.high > highest) highest = day.high;
    if (value > indicatorHighest) indicatorHighest = value;
    if (value < indicatorLowest) indicatorLowest = value;
    if (day.low < lowest) lowest = day.low;
  }
  ChartScales s;
  s.price.top = 1.05f * highest;
  s.price.bottom = 0.95f * lowest;
  s.price.span = s.price.top - s.price.bottom;
  s.indicator.top = indicatorHighest;
  s.indicator.bottom = indicatorLowest;
  s.indicator.span = s.indicator.top - s.indicator.bottom;
  return s;
}

float dayColumn(int day, int dayCount) {
  return (static_cast<float>(day) / static_cast<float>(dayCount)) * kRightmostDayColumn;
}

float rowOf(const ChartScale& scale, float value) {
  if (scale.span == 0.0f) return kBottomRow * 0.5f;
  return kBottomRow - ((value - scale.bottom) * kBottomRow) / scale.span;
}

}  // namespace qv
