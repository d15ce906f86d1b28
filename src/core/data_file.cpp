// Reading the data file's bytes into the day table, and the text of one day.
#include "core/data_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/answer_parse.h"
#include "core/day_ends.h"
#include "core/number_format.h"
#include "core/written_field.h"
#include "platform/common/program_end.h"

namespace qv {

namespace {

// NUL bytes and line feeds that do not follow a carriage return are not
// part of any field; the reader steps over them wherever it meets them.
bool invisible(char c) { return c == '\0' || c == '\n'; }

bool endsField(char c) { return c == ' ' || c == ',' || c == '\r'; }

// The position after the separator at d[i] (a space, comma or carriage
// return ending a field): spaces after a space are skipped, then a comma or
// a carriage return and its line feed; a carriage return takes its line feed.
size_t afterSeparator(std::string_view d, size_t i) {
  const size_t n = d.size();
  const char end = d[i++];
  if (end == ' ') {
    while (i < n && (d[i] == ' ' || invisible(d[i]))) ++i;
    if (i < n && d[i] == ',') {
      ++i;
    } else if (i < n && d[i] == '\r') {
      ++i;
      if (i < n && d[i] == '\n') ++i;
    }
  } else if (end == '\r') {
    if (i < n && d[i] == '\n') ++i;
  }
  return i;
}

// The fields this program writes are plain decimals of at most 7 digits.
// Their digits and the power of ten are then exact floats, so one division
// rounds correctly: the same float the general number syntax gives, found
// in the same pass that finds the field's end. Returns the field's end, or
// 0 when the field is anything else (it then goes the general way).
size_t readPlainDecimal(std::string_view d, size_t i, float& value) {
  static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  const size_t n = d.size();
  const bool negative = i < n && d[i] == '-';
  if (negative) ++i;
  uint32_t digits = 0;
  int significant = 0, decimals = 0;
  bool point = false, anyDigit = false;
  for (; i < n && !endsField(d[i]); ++i) {
    const char c = d[i];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      if (point) ++decimals;
      if (digits == 0 && c == '0') continue;  // leading zeros add no digit
      if (++significant > 7) return 0;
      digits = digits * 10 + static_cast<uint32_t>(c - '0');
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return 0;
    }
  }
  if (!anyDigit || decimals > 10) return 0;
  const float v = static_cast<float>(digits) / kPowersOfTen[decimals];
  value = negative && v != 0.0f ? -v : v;
  return i;
}

// Reads the field at d[i] when it has the written form (readWrittenNumber);
// returns the position after it and its separator, or 0 (nothing read)
// otherwise. At least kWrittenFieldSpan bytes must follow i.
inline size_t readWrittenField(std::string_view d, size_t i, float& value) {
  const char* end = readWrittenNumber(d.data() + i, value);
  if (end == nullptr) return 0;
  // Most often the separator is a space and the line end follows.
  const size_t at = static_cast<size_t>(end - d.data());
  if (end[0] == ' ' && end[1] == '\r' && end[2] == '\n') return at + 3;
  return afterSeparator(d, at);
}

}  // namespace

DataCursor::DataCursor(std::string_view fileBytes) : data(fileBytes.substr(0, fileBytes.find(kEndOfDataMark))) {}

float readDayField(DataCursor& in) {
  if (in.ended()) failWith("Input past end");
  const std::string_view d = in.data;
  const size_t n = d.size();
  size_t i = in.pos;

  while (i < n && (d[i] == ' ' || invisible(d[i]))) ++i;
  float value = 0.0f;
  if (const size_t plainEnd = readPlainDecimal(d, i, value); plainEnd != 0) {
    i = plainEnd;
  } else {
    const size_t start = i;
    bool hasInvisible = false;
    while (i < n && !endsField(d[i])) {
      hasInvisible = hasInvisible || invisible(d[i]);
      ++i;
    }
    std::string_view field = d.substr(start, i - start);
    std::string cleaned;
    if (hasInvisible) {
      for (char c : field)
        if (!invisible(c)) cleaned += c;
      field = cleaned;
    }
    value = parseLeadingNumber(field);
  }

  in.lastFieldTerminated = i < n;
  in.pos = i < n ? afterSeparator(d, i) : i;
  return value;
}

namespace {

// One day from `in`: fields in the written form are read eight bytes at a
// time while a whole span of bytes follows (before `fastEnd`), every other
// field by readDayField.
DayRow readDay(DataCursor& in, size_t fastEnd) {
  float fields[6];
  for (float& value : fields) {
    const size_t next = in.pos < fastEnd ? readWrittenField(in.data, in.pos, value) : 0;
    if (next != 0) {
      in.pos = next;
      in.lastFieldTerminated = true;
    } else {
      value = readDayField(in);
    }
  }
  return storedDay(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
}

size_t writtenFormEnd(std::string_view d) { return d.size() > kWrittenFieldSpan ? d.size() - kWrittenFieldSpan : 0; }

}  // namespace

float readFieldAt(std::string_view data, size_t pos) {
  float value = 0.0f;
  if (pos < writtenFormEnd(data) && readWrittenField(data, pos, value) != 0) return value;
  DataCursor in{std::string_view{}};
  in.data = data;
  in.pos = pos;
  return readDayField(in);
}

DataFileDays readDataFileDays(std::string_view fileBytes, const LoadProgress& progress) {
  DataCursor in(fileBytes);
  const size_t fastEnd = writtenFormEnd(in.data);
  const bool reporting = static_cast<bool>(progress);
  DataFileDays out;
  // About 50 bytes a day in files this program writes.
  out.days.reserve(in.data.size() / 40 + 1);
  out.dayEnds.reserve(in.data.size() / 40 + 1);
  do {
    out.days.push_back(readDay(in, fastEnd));
    out.dayEnds.push_back(in.pos);
    if (reporting) progress(static_cast<int>(out.days.size()));
  } while (!in.ended());
  out.endsInsideField = !in.lastFieldTerminated;
  return out;
}

namespace {

// Loads the days of `in` into the table and returns the data's length. The
// day ends of the whole file come first; then only the days that reach the
// table are converted: the last 500 (a longer history keeps them exactly as
// a days-back window of 500 would) and the day before them for row 0. A day
// reads the same from its start as in a reading of the whole file, since
// the reader carries nothing from one day to the next.
size_t loadDays(Session& s, std::string_view fileBytes, const LoadProgress& progress) {
  // Nothing of the session changes when the file does not read whole. Where
  // days end is needed from the day before row 0 on (where row 0 starts).
  DayEnds found = findDayEnds(fileBytes, progress, static_cast<size_t>(kMaxDays) + 2);
  DataCursor in{std::string_view{}};
  in.data = fileBytes.substr(0, found.dataSize);  // the mark is already found
  FileHistory& h = s.history;
  h.dayEnds = std::move(found.ends);
  h.firstListedDay = found.firstListed;
  h.endsInsideField = found.endsInsideField;

  const size_t total = found.dayCount;
  readTableDays(s, in.data, total - std::min(total, static_cast<size_t>(kMaxDays)));
  s.days.fileDayCount = static_cast<int>(total);
  return h.dayEnd(total - 1);
}

}  // namespace

void readTableDays(Session& s, std::string_view data, size_t first) {
  const FileHistory& h = s.history;
  const size_t total = h.fileDays();
  const size_t from = first > 0 ? first - 1 : 0;
  DataCursor in{std::string_view{}};
  in.data = data;
  in.pos = h.dayStart(from);
  const size_t fastEnd = writtenFormEnd(data);
  for (size_t day = from; day < total; ++day)
    s.days[day < first ? 0 : static_cast<int>(day - first) + 1] = readDay(in, fastEnd);
  s.history.firstTableDay = first;
  s.days.dayCount = static_cast<int>(total - first);
}

// The last day ends where the data end, so the history keeps the data up to
// the last day's end.
void loadDataFile(Session& s, std::string_view fileBytes, const LoadProgress& progress) {
  const size_t length = loadDays(s, fileBytes, progress);
  s.history.dataBytes.assign(fileBytes.substr(0, length));
}

void loadDataFile(Session& s, FileBytes&& fileBytes, const LoadProgress& progress) {
  const size_t length = loadDays(s, fileBytes, progress);
  fileBytes.keep(length);
  s.history.dataBytes = std::move(fileBytes);
}

void loadDataFile(Session& s, std::string&& fileBytes, const LoadProgress& progress) {
  loadDataFile(s, FileBytes(std::move(fileBytes)), progress);
}

size_t writeDayLinesInto(char* out, const DayRow& row) {
  size_t len = 0;
  for (float v : {row.date, row.high, row.low, row.close, row.advances, row.declines}) {
    len += formatNumberInto(out + len, v);
    out[len++] = '\r';
    out[len++] = '\n';
  }
  return len;
}

void writeDayLines(std::string& out, const DayRow& row) {
  // The day's six lines put together first and appended at once: a long
  // file is written at a few instructions a byte.
  char lines[kDayLinesRoom];
  out.append(lines, writeDayLinesInto(lines, row));
}

std::string encodeDataFile(std::span<const DayRow> days) {
  std::string out;
  out.reserve(days.size() * kDayLinesMax + 1);
  for (const DayRow& r : days) writeDayLines(out, r);
  out += kEndOfDataMark;
  return out;
}

}  // namespace qv
