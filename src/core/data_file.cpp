// Reading the data file's bytes into the day table, and the text of one day.
#include "core/data_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/answer_parse.h"
#include "core/number_format.h"
#include "platform/program_end.h"

namespace qv {

namespace {

// NUL bytes and line feeds that do not follow a carriage return are not
// part of any field; the reader steps over them wherever it meets them.
bool invisible(char c) { return c == '\0' || c == '\n'; }

bool endsField(char c) { return c == ' ' || c == ',' || c == '\r'; }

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
  if (i < n) {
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
  }
  in.pos = i;
  return value;
}

DataFileDays readDataFileDays(std::string_view fileBytes, const LoadProgress& progress) {
  DataCursor in(fileBytes);
  DataFileDays out;
  // About 50 bytes a day in files this program writes.
  out.days.reserve(in.data.size() / 40 + 1);
  out.dayEnds.reserve(in.data.size() / 40 + 1);
  do {
    DayRow r;
    r.date = readDayField(in);
    r.high = readDayField(in);
    r.low = readDayField(in);
    r.close = readDayField(in);
    r.advances = readDayField(in);
    r.declines = readDayField(in);
    deriveDayFields(r);
    out.days.push_back(r);
    out.dayEnds.push_back(in.pos);
    if (progress) progress(static_cast<int>(out.days.size()));
  } while (!in.ended());
  out.endsInsideField = !in.lastFieldTerminated;
  return out;
}

void loadDataFile(Session& s, std::string_view fileBytes, const LoadProgress& progress) {
  DataFileDays file = readDataFileDays(fileBytes, progress);
  const std::vector<DayRow>& fileDays = file.days;

  // A longer history keeps its last days in the table, exactly as a
  // days-back window of 500 would.
  const size_t kept = std::min(fileDays.size(), static_cast<size_t>(kMaxDays));
  const size_t first = fileDays.size() - kept;
  for (size_t i = 0; i < kept; ++i) s.days[static_cast<int>(i) + 1] = fileDays[first + i];
  if (first > 0) s.days[0] = fileDays[first - 1];

  s.days.dayCount = static_cast<int>(kept);
  s.days.fileDayCount = static_cast<int>(fileDays.size());
  s.history.dataBytes.assign(DataCursor(fileBytes).data);
  s.history.dayEnds = std::move(file.dayEnds);
  s.history.firstTableDay = first;
  s.history.endsInsideField = file.endsInsideField;
}

void writeDayLines(std::string& out, const DayRow& row) {
  for (float v : {row.date, row.high, row.low, row.close, row.advances, row.declines}) {
    out += formatNumber(v);
    out += "\r\n";
  }
}

std::string encodeDataFile(std::span<const DayRow> days) {
  std::string out;
  out.reserve(days.size() * 56 + 1);
  for (const DayRow& r : days) writeDayLines(out, r);
  out += kEndOfDataMark;
  return out;
}

}  // namespace qv
