// The indicator menu and the dispatch from an indicator number to its
// computation.
#pragma once
#include "core/session.h"

namespace qv {

// Draws the two-column menu and reads "WHICH INDICATOR? (1-27):" until the
// answer is 27 or less; 0 (also an empty answer) becomes 4.
float chooseIndicator(Session& s);

// Runs the computation whose number equals `number` exactly, on freshly
// cleared series. Any other number (19, 25, negative, fractional) runs
// nothing and leaves every series as it is.
void runIndicator(Session& s, float number);

}  // namespace qv
