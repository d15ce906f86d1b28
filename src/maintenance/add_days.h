// Menu choice 1: entering new trading days and appending them to the data file.
#pragma once
#include "core/session.h"

namespace qv {

// Asks for one or more days, each becoming the table's next row at once,
// then appends every day not yet in the file after the file's last day.
void addDays(Session& s);

}  // namespace qv
