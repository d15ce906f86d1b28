// Editing the data file's bytes in memory: each day owns the bytes from the
// end of the day before to its own end, so one day's text can be replaced,
// or a day added, without touching the bytes of any other day.
#include "core/file_history.h"

namespace qv {

void FileHistory::appendDay(std::string_view dayText) {
  if (endsInsideField && !dataBytes.empty()) {
    // The line end belongs to the last day, so rewriting that day later
    // replaces it too instead of leaving a blank line.
    dataBytes += "\r\n";
    if (!dayEnds.empty()) dayEnds.back() = dataBytes.size();
  }
  endsInsideField = false;
  dataBytes += dayText;
  dayEnds.push_back(dataBytes.size());
}

void FileHistory::replaceDay(size_t day, std::string_view dayText) {
  const size_t start = dayStart(day);
  const size_t end = dayEnds[day];
  dataBytes.replace(start, end - start, dayText);
  const size_t newEnd = start + dayText.size();
  for (size_t i = day; i < dayEnds.size(); ++i) dayEnds[i] = dayEnds[i] - end + newEnd;
  if (day + 1 == dayEnds.size()) endsInsideField = false;
}

}  // namespace qv
