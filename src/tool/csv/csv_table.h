// A CSV file of market history as rows of the cells each field needs: the
// separator told from the first line (or given), the columns found by their
// names (or given for a file without names), rows without any value set
// aside and counted. Pure: bytes in, cells out.
#pragma once
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tool/csv/csv_columns.h"

namespace qv {

struct CsvLayoutOptions {
  char separator = 0;                                  // 0: told from the first line
  std::vector<std::string> columns;                    // a file without column names: the name of each column
  std::array<std::string, kFieldCount> columnHeaders;  // --column FIELD=HEADER: the column for a field
};

struct CsvRow {
  int line = 0;
  std::array<std::string_view, kFieldCount> cells;  // empty for a field without a column
};

struct CsvTable {
  std::array<int, kFieldCount> column{};   // 1-based column of each field; 0 when the file has none
  std::vector<CsvRow> rows;     // views into the bytes read, or into `unquoted`
  std::deque<std::string> unquoted;
  std::vector<int> skippedLines;  // rows whose value cells are all empty or null
  char separator = ',';
  bool has(Field f) const { return column[static_cast<size_t>(f)] > 0; }
};

// The columns of a CSV file and where its rows begin: readCsvTable's
// reading of the separator and the column names, with the same errors.
// nullopt for a file with column names but no line at all.
struct CsvColumns {
  CsvTable table;                          // separator and column; no rows
  std::array<int, kFieldCount> index{};    // 0-based column of each field, -1 when none
  size_t width = 0;                        // fields a row may have
  int headerLine = 0;                      // 0 without a line of names (--columns)
  size_t rowsAt = 0;                       // where the rows start, after a byte-order mark
  int linesBefore = 0;                     // the lines before them
  std::string_view rows;                   // the bytes from there on
};
std::optional<CsvColumns> findCsvColumns(std::string_view bytes, const CsvLayoutOptions& options,
                                         std::array<bool, kFieldCount> needed);

// The fields in `needed` must have a column; others are taken when there.
// The rows' cells point into `bytes`, which must outlive the table.
// Throws CsvError: a needed field without a column (with the names it could
// have had), a column named twice, a row longer than the header, an empty
// file.
CsvTable readCsvTable(std::string_view bytes, const CsvLayoutOptions& options, std::array<bool, kFieldCount> needed);

// "a comma", "a semicolon", "a tab".
std::string separatorName(char separator);

}  // namespace qv
