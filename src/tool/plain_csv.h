// The common shape of a download, read in one pass: every row a line of
// plain cells (no quotes, no blanks around a cell, no empty or null cell
// where a value is read), dates in a form that carries its century, rising
// from row to row. Anything else is left to the general reading, which then
// finds the same days or says what is wrong.
#pragma once
#include <array>
#include <optional>
#include <vector>

#include "tool/csv_table.h"
#include "tool/trading_date.h"

namespace qv {

// A day as read from one CSV file: its line, its date and the values of
// the fields read (0 for the others).
struct CsvDay {
  CalendarDate date;
  int line = 0;
  std::array<float, kFieldCount> value{};
};

// The rows of `columns`, reading the values of the fields in `values`
// (their cells in the form parseCsvNumber takes), when each row is of the
// common shape and the dates rise; nullopt as soon as one is not, or when
// there is no row. Without --date-format only: its forms are the general
// reading's.
std::optional<std::vector<CsvDay>> readPlainRows(const CsvColumns& columns, std::array<bool, kFieldCount> values,
                                                 bool decimalComma);

}  // namespace qv
