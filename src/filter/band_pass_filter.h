// Indicator 27: band-pass digital filters designed from four cycle lengths.
#pragma once
#include "core/session.h"

namespace qv {

void runDigitalFilters(Session& s);

}  // namespace qv
