// Where the chart puts things: the two vertical scales found from the data,
// the column of a day and the row of a value, all in single precision and
// unrounded (the drawing rounds each coordinate as it hands it over).
#pragma once
#include "core/day_table.h"
#include "core/series.h"

namespace qv {

struct ChartScale {
  float bottom = 0.0f;
  float top = 0.0f;
  float span = 0.0f;  // top - bottom
};

struct ChartScales {
  ChartScale price;      // 5 % above the highest high, 5 % below the lowest low
  ChartScale indicator;  // exactly the series' extremes, the top never below 0
};

inline constexpr float kRightmostDayColumn = 630.0f;
inline constexpr float kBottomRow = 199.0f;

// One pass over days 1..dayCount. With no days the searches keep their
// starting values (0 and 1E+12).
ChartScales findScales(const DayTable& days, const Series& indicator, int dayCount);

// (day / dayCount) x 630: the last day stands at column 630.
float dayColumn(int day, int dayCount);

// 199 - ((value - bottom) x 199) / span. A scale without height (span 0,
// every value alike) puts every value on the middle row, 99.5.
float rowOf(const ChartScale& scale, float value);

}  // namespace qv
