// Writing the data file again after days are added or changed. The new
// content is built from the file's own bytes (FileHistory), so days outside
// the table - before a days-back window, or beyond the table's 500 - stay
// byte for byte, and the whole file is replaced all-or-nothing.
#include <algorithm>

#include "core/data_file.h"
#include "platform/common/cp437.h"
#include "platform/files/file_services.h"

namespace qv {

namespace {

// Writes the file as `next` holds it; only once that succeeded does the
// session take it as the file's history.
void commit(Session& s, FileHistory&& next) {
  std::string bytes = std::move(next.dataBytes);
  bytes += kEndOfDataMark;
  writeFileAtomically(cp437ToUtf8(s.days.dataFileName), bytes);  // typed in code page 437
  bytes.pop_back();
  next.dataBytes = std::move(bytes);
  s.history = std::move(next);
  s.days.fileDayCount = static_cast<int>(s.history.fileDays());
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
  FileHistory next = s.history;
  std::string dayText;
  for (int row = firstRow; row <= lastRow; ++row) {
    dayText.clear();
    writeDayLines(dayText, s.days[row]);
    next.appendDay(dayText);
  }
  commit(s, std::move(next));
}

void rewriteDataFile(Session& s, int row) {
  FileHistory next = s.history;
  const size_t day = next.firstTableDay + static_cast<size_t>(row) - 1;
  // A row the file does not hold yet leaves the file as it is.
  if (row >= 1 && day < next.fileDays()) {
    std::string dayText;
    writeDayLines(dayText, s.days[row]);
    next.replaceDay(day, dayText);
  }
  commit(s, std::move(next));
}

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
