// Writing a change to a data file that another program may have written
// since it was loaded: the lock, the check, the merge or the refusal, and
// the file that keeps the typed days when they cannot be written.
#include "core/data_file_commit.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/data_file.h"
#include "core/day_ends.h"
#include "core/number_format.h"
#include "platform/common/cp437.h"
#include "platform/common/program_end.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_services.h"

namespace qv {

namespace {

constexpr int kUnsavedFileAttempts = 100;

// The data file as it is now (its bytes), as a history. A file that no
// longer reads whole ends the program.
FileHistory historyOf(const std::string& name, const std::string& bytes) {
  DayEnds found;
  try {
    found = findDayEnds(bytes, {});
  } catch (const ProgramEnd& e) {
    failWith(e.message, name, "changed by another program since it was loaded: the data end inside a day");
  }
  FileHistory h;
  h.dayEnds = std::move(found.ends);
  h.firstListedDay = found.firstListed;
  h.endsInsideField = found.endsInsideField;
  h.dataBytes = bytes.substr(0, found.dataSize);
  return h;
}

std::string_view dayText(const FileHistory& h, size_t day) {
  return std::string_view(h.dataBytes).substr(h.dayStart(day), h.dayEnd(day) - h.dayStart(day));
}

// After a write on a file that another program had changed: the table holds
// the file's days from the same first day as before (fewer if the file now
// has fewer), always the days just added, at most 500; row 0 the day before.
void reloadTable(Session& s, size_t addedDays) {
  const FileHistory& h = s.history;
  const size_t total = h.fileDays();
  size_t first = std::min(h.firstTableDay, total - addedDays);
  if (total - first > static_cast<size_t>(kMaxDays)) first = total - static_cast<size_t>(kMaxDays);
  readTableDays(s, h.dataBytes, first);
}

std::string daysAsText(const std::vector<DayRow>& days) {
  std::string text;
  for (const DayRow& d : days) {
    if (!text.empty()) text += ", ";
    std::string fields;
    for (float v : {d.date, d.high, d.low, d.close, d.advances, d.declines})
      fields += (fields.empty() ? "" : " ") + valueText(v);
    text += fields;
  }
  return text;
}

// The name of the file beside `dataFile` that keeps days which could not be
// written, at the given attempt: NAME.unsaved, NAME.unsaved-2, ...
std::string unsavedDaysFileName(const std::string& dataFile, int attempt) {
  return dataFile + ".unsaved" + (attempt > 1 ? "-" + std::to_string(attempt) : std::string());
}

// Keeps the typed days in a new file beside the data file, in the data
// file's own format, and says where in the end's cause; if no such file can
// be made, the cause carries the values themselves.
void keepTypedDays(const std::string& name, const DataFileChange& change, ProgramEnd& end) {
  const size_t n = change.typedDays.size();
  const std::string what = n == 1 ? "the day typed is" : "the " + std::to_string(n) + " days typed are";
  const std::string bytes = encodeDataFile(change.typedDays);
  std::string kept;
  for (int attempt = 1; attempt <= kUnsavedFileAttempts && kept.empty(); ++attempt) {
    const std::string side = unsavedDaysFileName(name, attempt);
    try {
      if (createFileAtomically(side, bytes)) kept = side;
    } catch (const ProgramEnd&) {
      break;
    }
  }
  const std::string note = kept.empty() ? what + " not kept in any file: " + daysAsText(change.typedDays)
                                        : what + " kept in " + kept;
  end.cause = end.cause.empty() ? note : end.cause + "; " + note;
}

}  // namespace

void writeDataFileChange(Session& s, const DataFileChange& change) {
  const std::string name = cp437ToUtf8(s.days.dataFileName);  // typed in code page 437
  try {
    bool asLoaded = true;
    FileHistory next;
    {
      // Held from reading the file to the new one being in place, so no
      // other writer builds on the file this one is replacing.
      const FileLock lock(name);
      const std::optional<std::string> now = readOrdinaryFile(name);
      if (!now) failWith("File not found", name, "removed or renamed since it was loaded");
      const std::string_view data = std::string_view(*now).substr(0, now->find(kEndOfDataMark));
      asLoaded = data == s.history.dataBytes;
      if (asLoaded) {
        next = s.history;
      } else {
        next = historyOf(name, *now);
        next.firstTableDay = s.history.firstTableDay;
        // A day is replaced where it stands only while it is still the day loaded.
        const size_t day = change.changedDay;
        if (day != DataFileChange::kNoDay && (day >= next.fileDays() || dayText(next, day) != dayText(s.history, day)))
          failWith("Device I/O Error", name,
                   "changed by another program since it was loaded: day " + std::to_string(day + 1) +
                       " of the file is no longer as it was");
      }
      change.apply(next, asLoaded);
      std::string bytes = std::move(next.dataBytes).take();
      bytes += kEndOfDataMark;
      writeFileAtomically(name, bytes);
      bytes.pop_back();
      next.dataBytes = std::move(bytes);
    }
    // Only once the file is written does the session take it as the file's history.
    s.history = std::move(next);
    s.days.fileDayCount = static_cast<int>(s.history.fileDays());
    if (!asLoaded) reloadTable(s, change.addedDays());
  } catch (ProgramEnd& e) {
    if (e.reason == EndReason::Error && !change.typedDays.empty()) keepTypedDays(name, change, e);
    throw;
  }
}

}  // namespace qv
