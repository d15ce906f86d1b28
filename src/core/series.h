// A series: 501 single-precision slots indexed by day row 0..500.
#pragma once
#include <array>

namespace qv {

inline constexpr int kSeriesSlots = 501;
using Series = std::array<float, kSeriesSlots>;

}  // namespace qv
