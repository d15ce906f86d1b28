// A data file read for the companion command: its days by the workstation's
// own reader, each with its calendar date as far as the file tells it.
#pragma once
#include <string_view>
#include <vector>

#include "core/data_file.h"
#include "tool/csv/date_placement.h"

namespace qv {

struct HistoryDays {
  DataFileDays file;                 // the days, their ends, in file order
  std::string_view data;             // the file's bytes before its end-of-data mark
  std::vector<WrittenDate> written;  // each day's date number as written
  DatePlacement placed;              // and its calendar date
  bool centuryForm = false;          // the file numbers dates as CYYMMDD
  size_t size() const { return file.days.size(); }
};

// Reads a data file's bytes (which must outlive the result). Ends with the
// workstation's "Input past end" as loading would.
HistoryDays readHistory(std::string_view fileBytes, bool in2000s);

// Whether the bytes are a data file rather than CSV: the first line is one
// number (" 860110 "), or the file is just the end-of-data mark.
bool looksLikeDataFile(std::string_view bytes);

// "day 12".
std::string dayName(size_t index);

}  // namespace qv
