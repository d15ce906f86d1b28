// The first half of the chart path: the chart options, the moving average,
// the indicator choice and its computation, then the chart itself.
#pragma once
#include "core/session.h"

namespace qv {

// Main-menu choice 2 (and every answer the menu routes here). Ends with the
// chart drawn, the save dialogue answered and the text screen back.
void setUpChart(Session& s);

}  // namespace qv
