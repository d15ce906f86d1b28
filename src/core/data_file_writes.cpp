// Writing the data file again after days are added or changed. The new
// content is built from the file's own bytes (FileHistory), so days outside
// the table - before a days-back window, or beyond the table's 500 - stay
// byte for byte, and the whole file is replaced all-or-nothing (under its
// lock, and checked against what other programs wrote: data_file_commit).
#include <algorithm>

#include "core/data_file.h"
#include "core/data_file_commit.h"

namespace qv {

int firstUnsavedRow(const Session& s) {
  const FileHistory& h = s.history;
  if (h.fileDays() < h.firstTableDay) return 1;
  const size_t row = h.fileDays() - h.firstTableDay + 1;
  return static_cast<int>(std::min(row, static_cast<size_t>(s.days.dayCount) + 1));
}

void appendDaysToFile(Session& s, int firstRow, int lastRow) {
  if (firstRow > lastRow) return;
  DataFileChange change;
  change.addedDays = static_cast<size_t>(lastRow - firstRow + 1);
  for (int row = firstRow; row <= lastRow; ++row) change.typedDays.push_back(s.days[row]);
  // The days go after the last day of the file as it is when written.
  change.apply = [&change](FileHistory& next) {
    std::string dayText;
    for (const DayRow& day : change.typedDays) {
      dayText.clear();
      writeDayLines(dayText, day);
      next.appendDay(dayText);
    }
  };
  writeDataFileChange(s, change);
}

void rewriteDataFile(Session& s, int row) {
  const size_t day = s.history.firstTableDay + static_cast<size_t>(row) - 1;
  DataFileChange change;
  // A row the file does not hold yet leaves the file as it is.
  if (row >= 1 && day < s.history.fileDays()) {
    change.changedDay = day;
    change.typedDays.push_back(s.days[row]);
  }
  change.apply = [&change](FileHistory& next) {
    if (change.changedDay == DataFileChange::kNoDay) return;
    std::string dayText;
    writeDayLines(dayText, change.typedDays.front());
    next.replaceDay(change.changedDay, dayText);
  };
  writeDataFileChange(s, change);
}

int makeRowForNewDay(Session& s) {
  DayTable& t = s.days;
  if (t.dayCount < kMaxDays) return ++t.dayCount;
  // The oldest row leaves the table; if it has not reached the file yet, the
  // days still waiting go there first.
  if (firstUnsavedRow(s) <= 1) {
    appendDaysToFile(s, firstUnsavedRow(s), t.dayCount);
    // Days another program wrote meanwhile may have changed what the table holds.
    if (t.dayCount < kMaxDays) return ++t.dayCount;
  }
  for (int i = 0; i < kMaxDays; ++i) t[i] = t[i + 1];
  s.history.firstTableDay += 1;
  return kMaxDays;
}

}  // namespace qv
