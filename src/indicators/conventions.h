// The building blocks every indicator shares.
#pragma once
#include "core/number_format.h"
#include "core/series.h"

namespace qv {

// The exponential weight 2 / (N + 1) for a day count N.
inline float smoothingWeight(float n) { return 2.0f / (n + 1.0f); }

}  // namespace qv
