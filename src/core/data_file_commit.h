// Writing a change to the data file when another program (a second
// workstation, the companion command) may have written it since it was
// loaded. Under the file's lock the file is read again and checked:
//  - still as this session last had it: the change is made as it stands;
//  - changed: days added are put after the file's last day as it is now
//    (where the data file format itself appends), a changed day replaces
//    that day only if the file still holds it as it was loaded; the table
//    and the file day count are then read again from the file;
//  - otherwise (the file gone, unreadable, no longer a data file, the day
//    changed by the other program too, or any failure of the write, running
//    out of memory and a termination signal while waiting for the lock
//    included) the program ends with the system's message, and the days
//    typed are kept in a file beside the data file (DJ.PRN.unsaved, or
//    DJ.PRN.unsaved-2 ...), named on standard error.
// The write holds the session's history and the new one, no other copy of
// the file: about twice the file's size at its peak.
#pragma once
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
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
  // The file's history with the change made, from `base`: the session's own
  // (`ownHistory`), or the file's as another program left it.
  std::function<FileHistory(const FileHistory& base, bool ownHistory)> apply;
};

void writeDataFileChange(Session& s, const DataFileChange& change);

// The name of the file beside `dataFile` that keeps days which could not be
// written, at the given attempt: NAME.unsaved, NAME.unsaved-2, ...
std::string unsavedDaysFileName(const std::string& dataFile, int attempt);
// Whether `name` is one of those names of the data file `dataFile` (the
// last parts of both paths).
bool isUnsavedDaysFileName(std::string_view name, std::string_view dataFile);

}  // namespace qv
