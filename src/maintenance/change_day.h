// Menu choice 3: correcting a stored day and writing it back to the data file.
#pragma once
#include "core/session.h"

namespace qv {

// Asks for a day by its row number and new values for its high, low, close,
// advances and declines, then writes that day again in the file.
void changeDay(Session& s);

}  // namespace qv
