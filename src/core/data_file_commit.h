// Writing a change to the data file when another program (a second
// workstation, the companion command) may have written it since it was
// loaded. Under the file's lock the file is read again and checked:
//  - still as this session last had it: the change is made as it stands;
//  - changed: days added are put after the file's last day as it is now
//    (where the data file format itself appends), a changed day replaces
//    that day only if the file still holds it as it was loaded; the table
//    and the file day count are then read again from the file;
//  - otherwise (the file gone, unreadable, the day changed by the other
//    program too, or any failure of the write) the program ends with the
//    system's message, and the days typed are kept in a file beside the data
//    file (DJ.PRN.unsaved, or DJ.PRN.unsaved-2 ...), named on standard error.
#pragma once
#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

#include "core/day_table.h"
#include "core/file_history.h"
#include "core/session.h"

namespace qv {

struct DataFileChange {
  static constexpr size_t kNoDay = std::numeric_limits<size_t>::max();
  // The file day (0-based) that `apply` replaces, or kNoDay when it only adds days after the last.
  size_t changedDay = kNoDay;
  // What the user typed, kept beside the data file when the change cannot be
  // written: the day that replaces changedDay, or the days added.
  std::vector<DayRow> typedDays;
  size_t addedDays() const { return changedDay == kNoDay ? typedDays.size() : 0; }
  // Makes the change on the file's history: the session's own (`ownHistory`),
  // or the file's as another program left it.
  std::function<void(FileHistory&, bool ownHistory)> apply;
};

void writeDataFileChange(Session& s, const DataFileChange& change);

}  // namespace qv
