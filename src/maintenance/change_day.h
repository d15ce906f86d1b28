// Menu choice 3: correcting a stored day and writing the data file again.
#pragma once
#include "core/session.h"

namespace qv {

// Asks for a day by its row number and new values for its high, low, close,
// advances and declines, then writes the table's days to the file again
// (the days of the file outside the table keep their bytes).
void changeDay(Session& s);

}  // namespace qv
