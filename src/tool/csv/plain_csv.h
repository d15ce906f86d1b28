// The common shape of a download, read in one pass: every row a line of
// plain cells (no quotes, no blanks around a cell, no empty or null cell
// where a value is read), dates in a form that carries its century, rising
// from row to row. Anything else is left to the general reading, which then
// finds the same days or says what is wrong.
#pragma once
#include <array>
#include <optional>
#include <vector>

#include "tool/csv/csv_import.h"
#include "tool/csv/csv_table.h"

namespace qv {

// The rows of `columns`, reading the values of the fields in `values`
// (their cells in the form parseCsvNumber takes), when each row is of the
// common shape and the dates rise; nullopt as soon as one is not, or when
// there is no row. Each day has its date, its line and, in its row, the
// values read (0 for the others; the date number and the derived fields
// are the caller's) with the cells that are valueText's own texts for them
// (ImportedDay::texts). Without --date-format only: its forms are the general
// reading's.
std::optional<std::vector<ImportedDay>> readPlainRows(const CsvColumns& columns, std::array<bool, kFieldCount> values,
                                                      bool decimalComma);

}  // namespace qv
