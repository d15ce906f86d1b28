// Writing the data file again after days are added or changed. The new
// content is built from the file's own bytes (FileHistory), so days outside
// the table - before a days-back window, or beyond the table's 500 - stay
// byte for byte, and the whole file is replaced all-or-nothing.
#include <algorithm>

#include "core/data_file.h"
#include "platform/file_services.h"

namespace qv {

namespace {

void writeWithMark(Session& s, std::string& bytes) {
  bytes += kEndOfDataMark;
  writeFileAtomically(s.days.dataFileName, bytes);
  bytes.pop_back();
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
  FileHistory& h = s.history;
  std::string bytes = h.dataBytes;
  std::vector<size_t> ends = h.dayEnds;
  if (h.endsInsideField && !bytes.empty()) {
    // The line end belongs to the last day, so rewriting that day later
    // replaces it too.
    bytes += "\r\n";
    if (!ends.empty()) ends.back() = bytes.size();
  }
  for (int row = firstRow; row <= lastRow; ++row) {
    writeDayLines(bytes, s.days[row]);
    ends.push_back(bytes.size());
  }
  writeWithMark(s, bytes);

  h.dataBytes = std::move(bytes);
  h.dayEnds = std::move(ends);
  h.endsInsideField = false;
  s.days.fileDayCount = static_cast<int>(h.fileDays());
}

void rewriteDataFile(Session& s, int row) {
  FileHistory& h = s.history;
  const DayRow& changed = s.days[row];
  const size_t day = h.firstTableDay + static_cast<size_t>(row) - 1;
  if (row < 1 || day >= h.fileDays()) {
    // Not a day of the file yet: the file itself is unchanged.
    std::string bytes = h.dataBytes;
    writeWithMark(s, bytes);
    return;
  }
  const size_t start = h.dayStart(day);
  const size_t end = h.dayEnds[day];
  std::string dayText;
  writeDayLines(dayText, changed);

  std::string bytes;
  bytes.reserve(h.dataBytes.size() + dayText.size() + 1);
  bytes.append(h.dataBytes, 0, start);
  bytes += dayText;
  bytes.append(h.dataBytes, end, std::string::npos);
  writeWithMark(s, bytes);

  const size_t newEnd = start + dayText.size();
  for (size_t i = day; i < h.dayEnds.size(); ++i) h.dayEnds[i] = h.dayEnds[i] - end + newEnd;
  h.dataBytes = std::move(bytes);
  if (day + 1 == h.fileDays()) h.endsInsideField = false;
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
