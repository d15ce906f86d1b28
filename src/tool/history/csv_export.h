// The days of a data file as CSV text, dates in ISO form, and the same days
// cut to a stretch as a data file of their own.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/number_format.h"
#include "platform/files/file_bytes.h"
#include "tool/csv/day_stretch.h"
#include "tool/history/history_days.h"
#include "tool/csv/trading_date.h"

namespace qv {

struct HistoryOutput {
  FileBytes bytes;
  size_t days = 0;
  std::optional<CalendarDate> first, last;  // the dates of the first and last day written, where known
  std::vector<std::string> notes;           // an inferred century
  std::vector<std::string> warnings;        // days without a date, a file out of order
};

// The header date,high,low,close,advances,declines and one line per day of
// the stretch, LF ended. The date is YYYY-MM-DD; a date number that is no
// date is written as it is (and warned of). Each value is the data file's
// own text of it (formatNumber) without the blanks, so nothing is rounded a
// second time. Throws CsvError (line 0) when the stretch is empty, or when
// a stretch is asked of a file whose dates cannot all be placed.
HistoryOutput exportCsv(const HistoryDays& h, const DayStretch& stretch);

// The same CSV text, messages and throws, from the file's bytes, for a file
// whose every day has a date: each value written by this program (" 1002.75
// \r\n") is copied from the file, its text being formatNumber's own for the
// value it reads as; any other field is read and written the general way.
// None where a day has no date. Ends with the workstation's "Input past
// end" as reading the file would.
std::optional<HistoryOutput> exportDatedFile(std::string_view fileBytes, bool in2000s, const DayStretch& stretch);
// exportDatedFile where it serves, else exportCsv of the file read whole.
HistoryOutput exportDataFile(std::string_view fileBytes, bool in2000s, const DayStretch& stretch);

// One day's CSV line, LF ended, written at `out`, which has room for
// kCsvLineRoom bytes; its length (at most kCsvLineMax). The date as
// isoText writes it, or the date number's valueText where it is no date.
inline constexpr size_t kCsvLineMax = 6 * 14 + 1;
inline constexpr size_t kCsvLineRoom = kCsvLineMax + kNumberTextMax;
size_t writeCsvLineInto(char* out, const std::optional<CalendarDate>& date, const DayRow& row);

// The days of the stretch as a data file: each day's bytes as the file
// holds them, then one end-of-data mark. Throws as exportCsv does.
HistoryOutput sliceDataFile(const HistoryDays& h, const DayStretch& stretch);

}  // namespace qv
