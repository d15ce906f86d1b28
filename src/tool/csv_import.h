// A CSV file of daily market history as the days of a data file: columns
// found by their header names, values checked, dates numbered as the
// workstation keeps them. Pure: bytes in, days out.
#pragma once
#include <string_view>
#include <vector>

#include "core/day_table.h"

namespace qv {

struct CsvImportOptions {
  bool noBreadth = false;  // advances and declines may be missing (then 0)
  bool century = false;    // dates as CYYMMDD instead of YYMMDD
  bool sort = false;       // rows in any order, sorted oldest first
};

struct CsvImport {
  std::vector<DayRow> days;  // oldest first, derived fields filled in
  // The days run from the 1900s into the 2000s and are numbered YYMMDD, so
  // the date numbers no longer rise with the dates (991231, then 103).
  bool numbersOutOfOrder = false;
};

// Throws CsvError naming the line and column of the first fault.
CsvImport importCsv(std::string_view bytes, const CsvImportOptions& options);

}  // namespace qv
