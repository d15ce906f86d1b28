// The chart's moving average of the close: the trailing average kept as a
// running sum, and its centring with a straight-line end.
#pragma once
#include "core/day_table.h"
#include "core/series.h"

namespace qv {

// Writes average(i) = mean of the closes of days i - N + 1 .. i for the days
// N + 1 .. DayCount; days 1..N keep what they held. A period that is not
// above zero covers no day and writes nothing.
void computeMovingAverage(const DayTable& days, Series& average, float period);

// Moves each average back by h = floor(N / 2) days to the middle of its
// window and continues the last h + 1 days as a straight line. Only periods
// from 2 to DayCount are centred: below 2 the window's middle is its own day,
// above DayCount there is no computed average to move.
void centreMovingAverage(int dayCount, Series& average, float period);

// The first day whose average this chart computes with these settings: the
// days before it keep what the series held. dayCount + 1 when none is, or
// when a centred average's straight-line end would be drawn from such days.
int firstAveragedDay(int dayCount, float period, bool centred);

}  // namespace qv
