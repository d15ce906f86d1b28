// A CSV file of daily market history as days of the workstation: columns
// found by their names (or given), cells read in the download's shape,
// dates placed in their century, the order checked (or a newest-first file
// turned round), breadth taken from a file of its own where asked,
// implausible rows reported. Pure: bytes in, days and messages out.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/day_table.h"
#include "platform/files/file_bytes.h"
#include "tool/csv/csv_table.h"
#include "tool/csv/day_stretch.h"
#include "tool/csv/trading_date.h"

namespace qv {

struct CsvImportOptions {
  bool noBreadth = false;     // advances and declines may be missing (then 0)
  bool century = false;       // date numbers as CYYMMDD instead of YYMMDD
  bool sort = false;          // rows in any order, sorted oldest first
  bool decimalComma = false;  // "1.530,96"
  bool strict = false;        // an implausible row is an error, not a warning
  bool in2000s = false;       // six-digit dates that never fall back are of the 2000s
  CsvLayoutOptions layout;    // separator, --columns, --column
  std::string dateFormat;     // --date-format; empty: the forms read without help
  std::string breadthDateFormat;  // --breadth-date-format: the breadth file's; empty: its own forms
  const char* dateFormatOption = "--date-format";  // the option dateFormat came from, for messages
  DayStretch stretch;         // keep only the days of this stretch
};

struct ImportedDay {
  CalendarDate date;
  DayRow row;            // date number as options.century asks, derived fields filled in
  int line = 0;          // its line in the CSV file
  int breadthLine = 0;   // its line in the breadth file, 0 without one
  // Where a value (high, low, close, advances, declines) was read from a
  // cell that is valueText's own text for it, the cell, so the data file
  // copies it rather than formatting the value again: its offset from
  // `texts` and its length, 0 for a value without one. `texts` points into
  // the bytes given to importCsv; the cells are kept only while the value
  // is the one read from them.
  const char* texts = nullptr;
  std::array<uint8_t, 5> textAt{};
  std::array<uint8_t, 5> textLength{};
  void dropText(Field f) { textLength[static_cast<size_t>(f) - 1] = 0; }
};

// The stored field `f` of a row (kDate: its date number).
inline float& storedField(DayRow& row, Field f) {
  switch (f) {
    case kDate: return row.date;
    case kHigh: return row.high;
    case kLow: return row.low;
    case kClose: return row.close;
    case kAdvances: return row.advances;
    default: return row.declines;
  }
}

// A note or warning, and which file it is about (0 the CSV, 1 the breadth file).
struct ImportMessage {
  int file = 0;
  std::string text;
};

struct CsvImport {
  std::vector<ImportedDay> days;  // oldest first, at least one
  std::vector<int> repeatedLines;  // rows the same as the one before them, skipped
  bool zeroBreadth = false;        // advances and declines written as 0 (--no-breadth, no breadth columns)
  std::vector<ImportMessage> notes;     // what was inferred or skipped
  std::vector<ImportMessage> warnings;  // implausible rows (without --strict)
};

// Throws CsvError at the first fault (inFile(1) for the breadth file). With
// `breadth`, advances and declines come from that CSV, joined by date.
CsvImport importCsv(std::string_view bytes, const CsvImportOptions& options,
                    std::optional<std::string_view> breadth = std::nullopt);

// importCsv with every file read through the table of cells, none in the
// one pass of plain rows (plain_csv.h): what that pass is checked against.
CsvImport importCsvThroughTable(std::string_view bytes, const CsvImportOptions& options,
                                std::optional<std::string_view> breadth = std::nullopt);

// The bytes of the data file of these days, as encodeDataFileBytes writes
// them from their rows: the values that have a cell's text copied from it,
// so the bytes given to importCsv must still be there.
FileBytes encodeImportedDays(std::span<const ImportedDay> days);

// The first of the dates (oldest first) that, numbered YYMMDD, would not
// read back as itself by the century rule (with `in2000s` as given); nullopt
// when every one does.
struct Misread {
  size_t index = 0;
  std::optional<CalendarDate> readAs;  // nullopt: no date at all
};
std::optional<Misread> firstMisreadYymmdd(const std::vector<ImportedDay>& days, bool in2000s);

// The note for stretches of more than 4 weekdays without a day between
// neighbours of `dates` (oldest first), each by its first and last weekday;
// empty when there is none.
std::string missingWeekdaysNote(std::span<const CalendarDate> dates);
// The same for the dates of imported days.
std::string missingWeekdaysNote(std::span<const ImportedDay> days);

// The note for days numbered YYMMDD from the 1900s into the 2000s, whose
// numbers then no longer rise (991231, then 103).
std::string yymmddAcrossCenturiesNote();

}  // namespace qv
