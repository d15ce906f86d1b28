// Adding new days to a data file: days after its last day are appended,
// days it already holds with the same values are skipped, a held day with
// other values is a conflict (taken only with `replace`), and a day older
// than the last one that the file does not hold is refused. The result is
// the whole new file, every day the file held keeping its bytes.
#pragma once
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tool/csv/csv_import.h"
#include "tool/history/history_days.h"

namespace qv {

struct AppendOptions {
  bool replace = false;  // a held day with other values takes the new ones
  bool century = false;  // number new dates CYYMMDD (as the file does if it has any such date)
  const char* unit = "line";  // what the new days' numbers count ("line" of a CSV, "day" of a data file)
};

struct AppendOutcome {
  std::string bytes;     // the new file, end-of-data mark included; empty when nothing changes
  size_t added = 0, held = 0, replaced = 0;
  std::optional<CalendarDate> firstAdded, lastAdded;
  std::vector<std::string> notes;
};

// Why nothing is appended: a line per day at fault, and one that sums up.
struct AppendRefusal : std::runtime_error {
  AppendRefusal(std::vector<std::string> d, const std::string& summary)
      : std::runtime_error(summary), details(std::move(d)) {}
  std::vector<std::string> details;
};

// `file` is the data file, `days` the new days oldest first. Throws
// AppendRefusal.
AppendOutcome appendDays(const HistoryDays& file, const std::vector<ImportedDay>& days, const AppendOptions& options);

}  // namespace qv
