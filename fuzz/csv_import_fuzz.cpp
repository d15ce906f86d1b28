// Fuzzes CSV import and the export back: any bytes either import or fail
// with a CsvError, never another way; the days imported rise; and what
// import writes goes data file -> CSV -> data file byte for byte, and is
// the same with the cells' own texts copied as with every value formatted.
// The first byte chooses the options (decimal comma, sort, no breadth, century, 2000s,
// header-free columns, a date format).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_file.h"
#include "platform/common/program_end.h"
#include "tool/csv/csv_error.h"
#include "tool/history/csv_export.h"
#include "tool/csv/csv_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned flags = data[0];
  const std::string_view csv(reinterpret_cast<const char*>(data) + 1, size - 1);
  qv::CsvImportOptions o;
  o.decimalComma = (flags & 1u) != 0;
  o.sort = (flags & 2u) != 0;
  o.noBreadth = (flags & 4u) != 0;
  o.century = (flags & 8u) != 0;
  o.in2000s = (flags & 16u) != 0;
  if ((flags & 32u) != 0) o.layout.columns = {"date", "high", "low", "close", "advances", "declines"};
  if ((flags & 64u) != 0) o.dateFormat = "%d.%m.%Y";
  qv::CsvImport imported;
  try {
    imported = qv::importCsv(csv, o);
  } catch (const qv::CsvError&) {
    return 0;
  }
  if (imported.days.empty()) std::abort();
  // The data file with the cells' own texts copied is the one of the values formatted.
  std::vector<qv::DayRow> all;
  for (const qv::ImportedDay& d : imported.days) all.push_back(d.row);
  if (qv::encodeImportedDays(imported.days).view() != qv::encodeDataFile(all)) std::abort();
  std::vector<qv::DayRow> rows;
  for (size_t i = 0; i < imported.days.size(); ++i) {
    if (i > 0 && !(imported.days[i - 1].date < imported.days[i].date)) std::abort();
    // Two days in a row exactly a century apart have one YYMMDD number: the
    // one history that form cannot carry (it reads as the same day twice).
    if (i > 0 && rows.back().date == imported.days[i].row.date) return 0;
    rows.push_back(imported.days[i].row);
  }
  const std::string file = qv::encodeDataFile(rows);
  // Six-digit dates that never fall back are told to be of the 2000s when they are.
  const bool in2000s = imported.days.front().date.year >= 2000;
  try {
    const qv::HistoryDays h = qv::readHistory(file, in2000s);
    const qv::HistoryOutput back = qv::exportCsv(h, {});
    qv::CsvImportOptions again;
    again.century = o.century;
    again.in2000s = in2000s;
    std::vector<qv::DayRow> rows2;
    for (const qv::ImportedDay& d : qv::importCsv(back.bytes, again).days) rows2.push_back(d.row);
    if (qv::encodeDataFile(rows2) != file) std::abort();
  } catch (const qv::ProgramEnd&) {
    std::abort();
  } catch (const qv::CsvError&) {
    std::abort();
  }
  return 0;
}
