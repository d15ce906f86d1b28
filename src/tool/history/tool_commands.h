// The commands of the companion command, each from its inputs to one output
// written all-or-nothing, with what it did and noticed said through a report.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/encoders/png_encoder.h"
#include "platform/files/file_lock.h"
#include "tool/history/csv_export.h"
#include "tool/csv/csv_import.h"
#include "tool/files/tool_files.h"

namespace qv {

// Where a command says things: each a line without the program's name.
struct ToolReport {
  std::function<void(const std::string&)> summary;  // what was done, once at the end
  std::function<void(const std::string&)> note;     // what was inferred or skipped
  std::function<void(const std::string&)> warning;  // what looks wrong but was taken
};

struct ImportRequest {
  std::string in, out;
  std::string breadth;  // a CSV of advances and declines; empty: none
  CsvImportOptions csv;
  bool replace = false;  // --force
};

struct AppendRequest {
  std::string dataFile, in;
  std::string breadth;
  CsvImportOptions csv;
  bool replace = false;  // --replace: held days with other values take the new ones
  std::chrono::milliseconds lockWait = kFileLockWait;  // for another program's write of the data file
};

struct ExportRequest {
  std::string in, out;
  DayStretch stretch;
  bool in2000s = false;
  bool replace = false;
};

// Each throws ToolFailure (or ToolUsageError) and writes nothing when it
// fails. Without `replace`, an existing output file is a failure and stays
// as it is.
void importCommand(const ImportRequest& r, const ToolReport& report);
void appendCommand(const AppendRequest& r, const ToolReport& report);
void exportCommand(const ExportRequest& r, const ToolReport& report);
// "500 days (1986-01-10 .. 1987-12-31)", the range left out where a date is
// not known: the closing lines' account of the days.
std::string daysAndRange(size_t days, const std::optional<CalendarDate>& first, const std::optional<CalendarDate>& last);

void pngCommand(const std::string& in, const std::string& out, PngScale scale, bool replace, const ToolReport& report);

}  // namespace qv
