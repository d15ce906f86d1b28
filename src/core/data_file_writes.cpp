// Writing the data file again after days are added or changed. The new
// content is worked out from the table and the file's own bytes
// (FileHistory), so days outside the table - before a days-back window, or
// beyond the table's 500 - stay byte for byte; then the whole file is
// replaced all-or-nothing, under its lock and checked against what other
// programs wrote meanwhile (data_file_commit).
#include <algorithm>
#include <span>

#include "core/data_file.h"
#include "core/data_file_commit.h"

namespace qv {

namespace {

std::span<const DayRow> rows(const DayTable& t, int first, int last) {
  if (first > last) return {};
  return std::span<const DayRow>(t.rows).subspan(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
}

}  // namespace

int firstUnsavedRow(const Session& s) {
  const FileHistory& h = s.history;
  if (h.fileDays() < h.firstTableDay) return 1;
  const size_t row = h.fileDays() - h.firstTableDay + 1;
  return static_cast<int>(std::min(row, static_cast<size_t>(s.days.dayCount) + 1));
}

void appendDaysToFile(Session& s, int firstRow, int lastRow) {
  if (firstRow > lastRow) return;
  DataFileChange change;
  const std::span<const DayRow> typed = rows(s.days, firstRow, lastRow);
  change.typedDays.assign(typed.begin(), typed.end());
  // The days go after the last day of the file as it is when written.
  change.apply = [&change](const FileHistory& base, bool) { return base.appended(change.typedDays); };
  writeDataFileChange(s, change);
}

void rewriteDataFile(Session& s, int row) {
  const size_t day = s.history.firstTableDay + static_cast<size_t>(row) - 1;
  DataFileChange change;
  if (row >= 1 && day < s.history.fileDays()) {
    change.changedDay = day;
    change.typedDays.push_back(s.days[row]);
  }
  change.apply = [&s, &change](const FileHistory& base, bool ownHistory) {
    if (ownHistory) {
      // Every day the table holds is written anew (the whole file when the
      // table holds it); the days outside the table keep their bytes.
      const size_t first = std::min(base.firstTableDay, base.fileDays());
      const size_t held = std::min(static_cast<size_t>(s.days.dayCount), base.fileDays() - first);
      return base.rewritten(first, held, rows(s.days, 1, s.days.dayCount));
    }
    // Another program wrote the file since it was loaded: only the changed
    // day is written, where it stands, so what that program wrote stays.
    if (change.changedDay != DataFileChange::kNoDay) return base.rewritten(change.changedDay, 1, change.typedDays);
    return base;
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
