// The chart's moving average: a running window sum over the closes, and the
// centring that shifts it by half a window.
#include "chart/moving_average.h"

#include <algorithm>
#include <cmath>

#include "core/number_format.h"

namespace qv {

namespace {

int daysIn(int dayCount) { return std::clamp(dayCount, 0, kMaxDays); }

}  // namespace

void computeMovingAverage(const DayTable& days, Series& average, float period) {
  if (!(period > 0.0f)) return;
  const int dayCount = daysIn(days.dayCount);
  const float last = static_cast<float>(dayCount);

  float sum = 0.0f;
  // A period beyond DayCount writes no average, so the days past DayCount it
  // would add could never show; the sum stops at the last day.
  for (int i = 1; static_cast<float>(i) <= period && i <= dayCount; ++i) sum = sum + days[i].close;

  // The counter keeps the period's fraction; a day is its rounded value. For
  // any period above zero both days stay within 1..DayCount.
  for (float i = period + 1.0f; i <= last; i = i + 1.0f) {
    const int oldest = roundHalfAway(i - period);
    const int newest = roundHalfAway(i);
    if (oldest < 1 || newest > dayCount) continue;
    sum = sum - days[oldest].close;
    sum = sum + days[newest].close;
    average[static_cast<size_t>(newest)] = sum / period;
  }
}

int firstAveragedDay(int dayCount, float period, bool centred) {
  dayCount = daysIn(dayCount);
  const float last = static_cast<float>(dayCount);
  // The trailing average is written from day N + 1 on.
  if (!(period > 0.0f && period + 1.0f <= last)) return dayCount + 1;
  const int first = roundHalfAway(period + 1.0f);
  if (!centred || !(period >= 2.0f && period <= last)) return first;
  const int h = static_cast<int>(std::floor(period * 0.5f));
  const int q = static_cast<int>(std::floor(static_cast<float>(h) * 0.5f));
  // The straight-line end starts from day DayCount - h - 1 and takes its
  // slope from DayCount - q - h: where those lie before the average, the end
  // is built from what the series held, and no day counts as averaged.
  if (dayCount - std::max(q, 1) < first) return dayCount + 1;
  return first - h;  // moved back by h days
}

void centreMovingAverage(int dayCount, Series& average, float period) {
  dayCount = daysIn(dayCount);
  if (!(period >= 2.0f && period <= static_cast<float>(dayCount))) return;
  const float halfWindow = std::floor(period * 0.5f);
  const float quarterWindow = std::floor(halfWindow * 0.5f);
  const int h = static_cast<int>(halfWindow);
  const int q = static_cast<int>(quarterWindow);
  auto at = [&](int i) -> float& { return average[static_cast<size_t>(i)]; };

  for (int i = 1; i <= dayCount - h; ++i) at(i) = at(i + h);
  // The change over the last q days, divided by h (not by q) as the line is defined.
  const float slope = (at(dayCount - h) - at(dayCount - q - h)) / halfWindow;
  // With period <= DayCount, DayCount - h - 1 is at least 0, so the line starts inside the series.
  for (int i = dayCount - h; i <= dayCount; ++i) at(i) = at(i - 1) + slope;
}

}  // namespace qv
