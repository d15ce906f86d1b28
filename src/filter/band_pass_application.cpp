// Filter application: window sums added in place, day by day, then the end
// of the series held flat from the last day the filter reaches fully.
#include "filter/band_pass_application.h"

#include <algorithm>
#include <cmath>

namespace qv {

void applyBandPass(const FilterWeights& weights, const DayTable& days, Series& series) {
  const int nw = weights.count;
  const int m = weights.halfWidth();
  const int dayCount = std::clamp(days.dayCount, 0, kMaxDays);
  if (nw < 1 || nw > kMaxFilterWeights || dayCount < nw) return;

  for (int i = 0; i <= dayCount - nw; ++i) {
    float& centre = series[static_cast<size_t>(i + m + 1)];
    for (int j = 1; j <= nw; ++j) centre = centre + days[i + j].close * weights[j];
    if (!std::isfinite(centre)) centre = series[static_cast<size_t>(i + m)];
  }

  // The flat end: the last 2M days repeat the first of them (nothing to
  // hold for a single weight, which has no side days).
  if (m == 0) return;
  const float held = series[static_cast<size_t>(dayCount - nw + 2)];
  for (int p = dayCount - nw + 3; p <= dayCount; ++p) series[static_cast<size_t>(p)] = held;
}

}  // namespace qv
