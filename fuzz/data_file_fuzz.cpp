// Fuzzes the data-file reader and the in-memory edits that appending and
// changing days make: on any file that loads, replacing one day's text or
// adding a day must leave every other day reading back exactly as before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/data_file.h"
#include "core/file_history.h"
#include "platform/common/program_end.h"

namespace {

bool sameDay(const qv::DayRow& a, const qv::DayRow& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

qv::DataFileDays readOrAbort(std::string_view bytes) {
  try {
    return qv::readDataFileDays(bytes);
  } catch (const qv::ProgramEnd&) {
    std::abort();  // an edit made a readable file unreadable
  }
}

qv::DayRow written(float date) {
  return qv::storedDay(date, -12.5f, 0.001f, 1e12f, 812.0f, 0.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qv::DataFileDays file;
  try {
    file = qv::readDataFileDays(bytes);
  } catch (const qv::ProgramEnd& e) {
    if (e.message != "Input past end") std::abort();
    return 0;
  }
  qv::FileHistory h;
  h.dataBytes.assign(qv::DataCursor(bytes).data);
  h.dayEnds = file.dayEnds;
  h.endsInsideField = file.endsInsideField;
  if (h.dayEnds.empty() || h.dayEnds.back() != h.dataBytes.size()) std::abort();
  for (size_t i = 1; i < h.dayEnds.size(); ++i)
    if (h.dayEnds[i] <= h.dayEnds[i - 1]) std::abort();

  // Change one day, then add one: both as the data file's writers do.
  const size_t changed = size % file.days.size();
  std::string text;
  const qv::DayRow newDay = written(-1.0f), addedDay = written(-2.0f);
  qv::writeDayLines(text, newDay);
  h.replaceDay(changed, text);
  text.clear();
  qv::writeDayLines(text, addedDay);
  h.appendDay(text);

  const qv::DataFileDays back = readOrAbort(h.dataBytes);
  if (back.days.size() != file.days.size() + 1) std::abort();
  for (size_t i = 0; i < file.days.size(); ++i)
    if (!sameDay(back.days[i], i == changed ? newDay : file.days[i])) std::abort();
  if (!sameDay(back.days.back(), addedDay)) std::abort();
  if (back.dayEnds != h.dayEnds) std::abort();
  return 0;
}
