// The one-pass reading of plain rows. Each cell it takes is one the general
// reading takes as it stands (nothing to trim, unquote or skip), and it
// reads dates and numbers with the same functions, so a file it reads gives
// the days the general reading gives; it gives up on a file the moment the
// general reading might see it otherwise.
#include "tool/csv/plain_csv.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/files/file_bytes.h"
#include "tool/csv/csv_records.h"
#include "tool/csv/csv_values.h"

namespace qv {

namespace {

// What a byte is to the scan: part of a cell, the separator, or a byte the
// general reading gives a meaning (a quote, a carriage return not ending a
// line), which ends the one-pass reading.
enum ByteKind : unsigned char { kCellByte, kSeparatorByte, kUnusualByte };

struct ByteKinds {
  explicit ByteKinds(char separator) {
    kind.fill(kCellByte);
    kind[static_cast<unsigned char>('"')] = kUnusualByte;
    kind[static_cast<unsigned char>('\r')] = kUnusualByte;
    kind[static_cast<unsigned char>(separator)] = kSeparatorByte;
  }
  std::array<ByteKind, 256> kind;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A YYYY-MM-DD cell read as writtenDateOfText reads it, without its search
// for separators: the day it names when that is a real day of 1900-2099
// (which writtenDateOfText gives as a calendar date); nullopt for any
// other, and for any other form, left to writtenDateOfText.
std::optional<CalendarDate> isoDate(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!isDigit(t[i])) return std::nullopt;
  const auto two = [&](size_t i) { return (t[i] - '0') * 10 + (t[i + 1] - '0'); };
  return realDate(two(0) * 100 + two(2), two(5), two(8));
}

// A cell the general reading would trim (blanks around it) or call empty.
bool plainCell(std::string_view cell, char separator) {
  if (cell.empty()) return false;
  const auto blank = [separator](char c) { return c == ' ' || (c == '\t' && separator != '\t'); };
  return !blank(cell.front()) && !blank(cell.back());
}

}  // namespace

std::optional<std::vector<ImportedDay>> readPlainRows(const CsvColumns& columns, std::array<bool, kFieldCount> values,
                                                      bool decimalComma) {
  const std::string_view bytes = columns.rows;
  const char separator = columns.table.separator;
  // The field each column holds, -1 for a column not read; a column named
  // for two fields is left to the general reading.
  std::vector<signed char> fieldOf(columns.width, -1);
  for (int f = kDate; f < kFieldCount; ++f) {
    const int c = columns.index[static_cast<size_t>(f)];
    if (c < 0 || (f != kDate && !values[static_cast<size_t>(f)])) continue;
    if (fieldOf[static_cast<size_t>(c)] >= 0) return std::nullopt;
    fieldOf[static_cast<size_t>(c)] = static_cast<signed char>(f);
  }
  if (columns.index[kDate] < 0) return std::nullopt;
  const ByteKinds kinds(separator);
  // A decimal comma between comma separators splits its cell: such numbers
  // are read only once their cell is found.
  const bool numbersInPlace = (decimalComma ? ',' : '.') != separator;

  std::vector<ImportedDay> days;
  days.reserve(bytes.size() / 32 + 1);
  preferHugePages(days.data(), days.capacity() * sizeof(ImportedDay));
  int line = columns.linesBefore;
  size_t pos = 0;
  while (pos < bytes.size()) {
    ++line;
    const char* text = bytes.data() + pos;
    const void* lf = std::memchr(text, '\n', bytes.size() - pos);
    size_t length = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - text) : bytes.size() - pos;
    pos += length + (lf != nullptr ? 1 : 0);
    if (length > 0 && text[length - 1] == '\r') --length;  // CR LF
    if (length > kMaxCsvLineBytes) return std::nullopt;
    if (length == 0) continue;  // an empty line, skipped as the general reading skips it

    // Read in its place: a row the one pass cannot take ends it, days and all.
    ImportedDay& day = days.emplace_back();
    day.line = line;
    const auto* u = reinterpret_cast<const unsigned char*>(text);
    // Whether a cell ends at `at`: at a separator or the line's end.
    const auto endsAt = [&](size_t at) { return at == length || kinds.kind[u[at]] == kSeparatorByte; };
    size_t column = 0;
    for (size_t i = 0;; ++column) {
      const size_t cellStart = i;
      const int f = column < columns.width ? fieldOf[column] : -1;
      // The common cells are read where they stand, in the same pass that
      // finds their end: a number, or a YYYY-MM-DD date.
      bool read = false;
      if (f > kDate && numbersInPlace) {
        size_t used = 0;
        bool ownText = false;
        const std::string_view rest(text + i, length - i);
        float quick = 0.0f;
        const std::optional<float> v = leadingShortDecimal(rest, decimalComma ? ',' : '.', used, quick, ownText)
                                           ? std::optional<float>(quick)
                                           : leadingPlainDecimal(rest, decimalComma, used, ownText);
        if (v && endsAt(i + used)) {
          storedField(day.row, static_cast<Field>(f)) = *v;
          if (ownText && i <= UINT8_MAX) {
            day.texts = text;
            day.textAt[static_cast<size_t>(f) - 1] = static_cast<uint8_t>(i);
            day.textLength[static_cast<size_t>(f) - 1] = static_cast<uint8_t>(used);
          }
          i += used;
          read = true;
        }
      } else if (f == kDate && i + 10 <= length && endsAt(i + 10)) {
        if (const std::optional<CalendarDate> date = isoDate(std::string_view(text + i, 10))) {
          day.date = *date;
          i += 10;
          read = true;
        }
      }
      if (!read) {
        while (i < length && kinds.kind[u[i]] == kCellByte) ++i;
        if (i < length && kinds.kind[u[i]] == kUnusualByte) return std::nullopt;
        const std::string_view cell(text + cellStart, i - cellStart);
        if (f >= 0) {
          if (!plainCell(cell, separator)) return std::nullopt;
          if (f == kDate) {
            // Every ten-byte cell was offered to isoDate above: here only
            // the other forms are left (or a YYYY-MM-DD naming no real day).
            const WrittenDate w = writtenDateOfText(withoutTimeOfDay(cell));
            if (w.kind != WrittenDate::Kind::Calendar) return std::nullopt;
            day.date = w.date;
          } else {
            // A null cell is no number either, so it ends the one pass too.
            const std::optional<float> v = parseCsvNumber(cell, decimalComma);
            if (!v) return std::nullopt;
            storedField(day.row, static_cast<Field>(f)) = *v;
          }
        } else if (column >= columns.width && !cell.empty()) {
          return std::nullopt;  // a cell beyond the named columns
        }
      }
      if (i == length) break;
      ++i;  // the separator
    }
    ++column;
    if (column < columns.width) return std::nullopt;
    if (days.size() > 1 && !(days[days.size() - 2].date < day.date)) return std::nullopt;
  }
  if (days.empty()) return std::nullopt;
  return days;
}

}  // namespace qv
