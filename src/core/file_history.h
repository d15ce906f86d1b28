// What the program knows of the data file beyond the day table: the file may
// hold more days than the table (a days-back window, or more than 500 days),
// and every write must keep each of them byte for byte. The history is also
// where the bytes of an append or a rewrite are worked out, before anything
// is written.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/day_table.h"
#include "platform/files/file_bytes.h"

namespace qv {

struct FileHistory {
  FileBytes dataBytes;              // the file's data: its bytes before the first end-of-data mark
  // Offset in dataBytes just after each day from firstListedDay on, where a
  // reader of the file finds it: after the separator that ends the day's
  // last field (and the blanks a reader skips with it). Only the last day
  // may end inside its last field. The days before firstListedDay (of a
  // history far longer than the table) are kept as bytes alone; no write
  // needs to know where one of them ends.
  std::vector<size_t> dayEnds;
  size_t firstListedDay = 0;
  size_t firstTableDay = 0;         // index (0-based) of the file day held in table row 1
  bool endsInsideField = false;     // the last field runs to the end of the data

  size_t fileDays() const { return firstListedDay + dayEnds.size(); }
  // The end of a listed day, and the start of a day whose predecessor is
  // listed (or of the first day).
  size_t dayEnd(size_t day) const { return dayEnds.at(day - firstListedDay); }
  size_t dayStart(size_t day) const { return day == 0 ? 0 : dayEnd(day - 1); }

  // Writes file days first .. first + count - 1 again as `days`, each as
  // writeDayLines writes it; days beyond `count` follow them as new days.
  // Every byte of every other day stays as it was. The day before `first`
  // must be listed.
  void rewriteDays(size_t first, size_t count, std::span<const DayRow> days) { *this = rewritten(first, count, days); }
  // Adds the days after the last day: their lines go exactly where the data
  // end, with a line end first only where they would otherwise join the
  // last field. The bytes grow where they are: no copy of the history.
  void appendDays(std::span<const DayRow> days);
  // The same two as a new history, this one left as it is: the new bytes
  // are put together once, from this one's, never copied first.
  FileHistory rewritten(size_t first, size_t count, std::span<const DayRow> days) const;
  FileHistory appended(std::span<const DayRow> days) const { return rewritten(fileDays(), 0, days); }
};

// The bytes that appending `days` puts after `data`, the bytes of a data
// file up to its last day's end (`endsInsideField`: its last field runs to
// the end): what FileHistory::appendDays adds, for writing the new file as
// the old bytes and these without putting them together first.
std::string linesAppendedTo(std::string_view data, bool endsInsideField, std::span<const DayRow> days);

}  // namespace qv
