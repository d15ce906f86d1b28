// The data file: its byte-level reader and writer, loading it into the day
// table, the days-back window, and the two ways the file is written again
// (appending new days, rewriting it after a day is changed). The file's own
// bytes are kept in the session's FileHistory, so days outside the table are
// never lost.
#pragma once
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/day_table.h"
#include "core/number_format.h"
#include "core/session.h"

namespace qv {

inline constexpr char kEndOfDataMark = '\x1A';

// A read position in a data file. `data` holds the bytes before the first
// end-of-data mark; nothing after the mark is data.
struct DataCursor {
  explicit DataCursor(std::string_view fileBytes);
  std::string_view data;
  size_t pos = 0;
  bool lastFieldTerminated = true;  // false when the last field read ran to the end of the data
  // No byte follows: the physical end or the first end-of-data mark.
  bool ended() const { return pos >= data.size(); }
};

// The next number of the file; ends the program with "Input past end" when
// the data has already ended.
float readDayField(DataCursor& in);

// The field that starts at `pos` of a file's data, as loading reads it.
float readFieldAt(std::string_view data, size_t pos);

// Told the number of days read so far (1, 2, ...) as reading goes on: after
// each day, or once for a run of days found together (some hundreds at most,
// found in microseconds); always for the last day read, also when reading
// then ends with "Input past end".
using LoadProgress = std::function<void(int days)>;

// Every day of a data file (its bytes) in file order, read without a table:
// the reader behind loadDataFile, also used by the companion command. Ends
// the program with "Input past end" as loading does.
struct DataFileDays {
  std::vector<DayRow> days;     // stored fields, derived fields filled in
  std::vector<size_t> dayEnds;  // offset in the data just after each day
  bool endsInsideField = false; // the last field runs to the end of the data
};
DataFileDays readDataFileDays(std::string_view fileBytes, const LoadProgress& progress = {});

// Reads a whole data file (its bytes) into the table: rows 1..n, or for a
// file of more than 500 days its last 500 with row 0 the day before them.
// Sets dayCount, fileDayCount and the file history; other rows are left as
// they were.
void loadDataFile(Session& s, std::string_view fileBytes, const LoadProgress& progress);
// The same, keeping the given bytes as the file history without a copy.
void loadDataFile(Session& s, FileBytes&& fileBytes, const LoadProgress& progress);
void loadDataFile(Session& s, std::string&& fileBytes, const LoadProgress& progress);

// Reads the table from the file's `data` as the history lists it: file days
// `first` to the last in rows 1.. (no more than 500 of them) and the day
// before them in row 0; sets dayCount and the history's firstTableDay.
void readTableDays(Session& s, std::string_view data, size_t first);

// Keeps the last n days (n rounded half away from zero) in rows 1..n and the
// day before them in row 0. Zero, negative, or at least dayCount: no change.
void applyDaysBackWindow(Session& s, float n);

// The six stored fields of a day as six formatNumber lines ending CR LF.
void writeDayLines(std::string& out, const DayRow& row);
// The most bytes writeDayLines writes for a day (six texts of at most 14
// characters, each with its CR LF): room reserved for n days never grows.
inline constexpr size_t kDayLinesMax = 6 * 16;
// writeDayLines at `out`, which has room for kDayLinesRoom bytes (the
// numbers' digits are copied a few bytes at a time); the length written.
inline constexpr size_t kDayLinesRoom = kDayLinesMax + kNumberTextMax;
size_t writeDayLinesInto(char* out, const DayRow& row);

// The bytes of a whole data file holding these days: their lines, then one
// end-of-data mark.
std::string encodeDataFile(std::span<const DayRow> days);
// The same for days of any kind (rowOf gives each one's row), in memory
// sized once, in pages of its own for a long history (FileBytes).
template <class Days, class RowOf>
FileBytes encodeDataFileBytes(const Days& days, RowOf rowOf) {
  FileBytes out = FileBytes::withRoom(std::size(days) * kDayLinesMax + kDayLinesRoom);
  size_t length = 0;
  for (const auto& d : days) length += writeDayLinesInto(out.room() + length, rowOf(d));
  out.room()[length++] = kEndOfDataMark;
  out.keep(length);
  return out;
}

// The first table row that the data file does not hold yet.
int firstUnsavedRow(const Session& s);

// The two writes, each under the file's lock and checked against the file
// as it is then (data_file_commit.h):
// - appendDaysToFile: rows firstRow..lastRow added after the file's last
//   day, their lines exactly where the data end (a line end first only
//   where they would join the last field);
// - rewriteDataFile, after table row `changedRow` was changed: the table's
//   days, rows 1..dayCount, written anew (with the whole file in the table
//   that is the whole file); the days outside the table keep their bytes.
//   If another program wrote the file meanwhile, only the changed day.
void appendDaysToFile(Session& s, int firstRow, int lastRow);
void rewriteDataFile(Session& s, int changedRow);

// Makes the row for a day about to be entered and counts it in dayCount:
// dayCount + 1, or, with a full table, row 500 after the oldest row moves to
// row 0 (a day not yet saved is appended first, so none is lost).
int makeRowForNewDay(Session& s);

}  // namespace qv
