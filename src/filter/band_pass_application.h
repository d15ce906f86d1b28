// Passing the closes through a designed filter and adding the output onto
// the indicator series, with the flat end that follows it.
#pragma once
#include "core/day_table.h"
#include "core/series.h"
#include "filter/band_pass_design.h"

namespace qv {

// Adds the filter output onto `series` (which may hold earlier passes): each
// window of NW days adds its weighted closes onto the day at its centre,
// days M + 1 .. DayCount - M; then every day from DayCount - NW + 3 on takes
// the value of day DayCount - NW + 2. Days 1..M keep what they held. A centre
// day whose sum has no result (beyond the float range) carries the day
// before it. With fewer days than weights no window fits and the series is
// left as it was.
void applyBandPass(const FilterWeights& weights, const DayTable& days, Series& series);

}  // namespace qv
