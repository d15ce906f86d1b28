// The checks of a plausible day.
#include "tool/csv/plausible_day.h"

#include <cmath>

#include "core/number_format.h"

namespace qv {

// Tests one day's values in a fixed order and returns at the first that fails, so a day with
// several slips reports just one. The prices come before the range tests that compare them, and
// the counts come last, only on request.
std::optional<Implausibility> implausibility(const DayRow& d, bool breadth) {
  const struct {
    Field field;
    float value;
  } prices[] = {{kHigh, d.high}, {kLow, d.low}, {kClose, d.close}};
  // The negated comparison also catches a NaN, which compares false with everything and would pass
  // the range tests below.
  for (const auto& p : prices)
    if (!(p.value > 0.0f))
      return Implausibility{p.field, std::string(kFieldNames[p.field]) + " " + valueText(p.value) + " is not a price above 0"};
  if (d.low > d.high)
    return Implausibility{kLow, "low " + valueText(d.low) + " is above high " + valueText(d.high)};
  if (d.close < d.low || d.close > d.high)
    return Implausibility{kClose, "close " + valueText(d.close) + " is outside the day's range " + valueText(d.low) +
                                      " .. " + valueText(d.high)};
  if (!breadth) return std::nullopt;
  const struct {
    Field field;
    float value;
  } counts[] = {{kAdvances, d.advances}, {kDeclines, d.declines}};
  for (const auto& c : counts) {
    if (c.value < 0.0f)
      return Implausibility{c.field, std::string(kFieldNames[c.field]) + " " + valueText(c.value) + " is negative"};
    // A NaN is not below zero, but it differs from itself, so it is reported here.
    if (std::floor(c.value) != c.value)
      return Implausibility{c.field, std::string(kFieldNames[c.field]) + " " + valueText(c.value) +
                                         " is not a whole number of issues"};
  }
  return std::nullopt;
}

}  // namespace qv
