// Writing the data file again after days are added or changed, in two
// steps: the new content is worked out from the table and the file's own
// bytes (FileHistory), so days outside the table - before a days-back
// window, or beyond the table's 500 - stay byte for byte; then the whole
// file is replaced all-or-nothing.
#include <algorithm>
#include <span>

#include "core/data_file.h"
#include "platform/common/cp437.h"
#include "platform/files/file_services.h"

namespace qv {

namespace {

std::span<const DayRow> rows(const DayTable& t, int first, int last) {
  if (first > last) return {};
  return std::span<const DayRow>(t.rows).subspan(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
}

}  // namespace

FileHistory withDaysAppended(const Session& s, int firstRow, int lastRow) {
  FileHistory next = s.history;
  next.appendDays(rows(s.days, firstRow, lastRow));
  return next;
}

FileHistory withTableRewritten(const Session& s) {
  const FileHistory& h = s.history;
  const size_t first = std::min(h.firstTableDay, h.fileDays());
  const size_t held = std::min(static_cast<size_t>(s.days.dayCount), h.fileDays() - first);
  FileHistory next = h;
  next.rewriteDays(first, held, rows(s.days, 1, s.days.dayCount));
  return next;
}

void replaceDataFile(Session& s, FileHistory&& next) {
  std::string bytes = std::move(next.dataBytes);
  bytes += kEndOfDataMark;
  writeFileAtomically(cp437ToUtf8(s.days.dataFileName), bytes);  // typed in code page 437
  bytes.pop_back();
  next.dataBytes = std::move(bytes);
  s.history = std::move(next);
  s.days.fileDayCount = static_cast<int>(s.history.fileDays());
}

int firstUnsavedRow(const Session& s) {
  const FileHistory& h = s.history;
  if (h.fileDays() < h.firstTableDay) return 1;
  const size_t row = h.fileDays() - h.firstTableDay + 1;
  return static_cast<int>(std::min(row, static_cast<size_t>(s.days.dayCount) + 1));
}

void appendDaysToFile(Session& s, int firstRow, int lastRow) {
  if (firstRow > lastRow) return;
  replaceDataFile(s, withDaysAppended(s, firstRow, lastRow));
}

void rewriteDataFile(Session& s) { replaceDataFile(s, withTableRewritten(s)); }

int makeRowForNewDay(Session& s) {
  DayTable& t = s.days;
  if (t.dayCount < kMaxDays) return ++t.dayCount;
  // The oldest row leaves the table; if it has not reached the file yet, the
  // days still waiting go there first.
  if (firstUnsavedRow(s) <= 1) appendDaysToFile(s, firstUnsavedRow(s), t.dayCount);
  for (int i = 0; i < kMaxDays; ++i) t[i] = t[i + 1];
  s.history.firstTableDay += 1;
  return kMaxDays;
}

}  // namespace qv
