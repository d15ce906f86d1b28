// Fuzzes the data-file reader, the day counting that loading does (it must
// find what reading every field finds), and the in-memory edits that
// appending and changing days make: on any file that loads, writing its days from one day
// on again (one of them changed) and then adding a day must leave every
// other day reading back exactly as before, with the day ends where a reader
// finds them; writing the same days again changes no byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_file.h"
#include "core/day_ends.h"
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

// The days counted and the last ends listed, against reading every field.
void compareDayEnds(std::string_view bytes, const qv::DataFileDays* file) {
  for (size_t listLast : {SIZE_MAX, size_t{2}}) {
    qv::DayEnds found;
    try {
      found = qv::findDayEnds(bytes, {}, listLast);
    } catch (const qv::ProgramEnd& e) {
      if (file != nullptr || e.message != "Input past end") std::abort();
      continue;
    }
    if (file == nullptr || found.dayCount != file->days.size() || found.endsInsideField != file->endsInsideField ||
        found.dataSize != qv::DataCursor(bytes).data.size())
      std::abort();
    const size_t listed = std::min(found.dayCount, listLast);
    if (found.firstListed != found.dayCount - listed ||
        !std::equal(found.ends.begin(), found.ends.end(), file->dayEnds.end() - static_cast<std::ptrdiff_t>(listed),
                    file->dayEnds.end()))
      std::abort();
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qv::DataFileDays file;
  try {
    file = qv::readDataFileDays(bytes);
  } catch (const qv::ProgramEnd& e) {
    if (e.message != "Input past end") std::abort();
    compareDayEnds(bytes, nullptr);
    return 0;
  }
  compareDayEnds(bytes, &file);
  qv::FileHistory h;
  h.dataBytes.assign(qv::DataCursor(bytes).data);
  h.dayEnds = file.dayEnds;
  h.endsInsideField = file.endsInsideField;
  if (h.dayEnds.empty() || h.dayEnds.back() != h.dataBytes.size()) std::abort();
  for (size_t i = 1; i < h.dayEnds.size(); ++i)
    if (h.dayEnds[i] <= h.dayEnds[i - 1]) std::abort();

  // Write the days from one day on again, that day changed, then add one:
  // both as the data file's writers do. The dates' signs vary, since a day
  // starting with "-" joins the bytes before it differently.
  const size_t changed = size % file.days.size();
  const float sign = data[0] % 2 == 0 ? 1.0f : -1.0f;
  std::vector<qv::DayRow> rows(file.days.begin() + static_cast<std::ptrdiff_t>(changed), file.days.end());
  rows.front() = written(sign * 860105.0f);
  const qv::DayRow addedDay = written(sign * -2.0f);
  h.rewriteDays(changed, rows.size(), rows);
  const std::string once = h.dataBytes;
  h.rewriteDays(changed, rows.size(), rows);
  if (h.dataBytes != once) std::abort();
  h.appendDays(std::span<const qv::DayRow>(&addedDay, 1));

  // Written days read back as the writer's 7 digits give them.
  std::string rowText;
  for (const qv::DayRow& r : rows) qv::writeDayLines(rowText, r);
  const qv::DataFileDays writtenRows = readOrAbort(rowText);
  const qv::DataFileDays back = readOrAbort(h.dataBytes);
  if (back.days.size() != file.days.size() + 1) std::abort();
  for (size_t i = 0; i < file.days.size(); ++i)
    if (!sameDay(back.days[i], i < changed ? file.days[i] : writtenRows.days[i - changed])) std::abort();
  if (!sameDay(back.days.back(), addedDay)) std::abort();
  if (back.dayEnds != h.dayEnds) std::abort();
  return 0;
}
