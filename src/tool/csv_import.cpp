// Reading market history from CSV. Every cell is checked strictly: a value
// the user would have to look twice at is an error, not a silent 0, because
// the workstation itself never questions what its data file holds.
#include "tool/csv_import.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "tool/csv_error.h"
#include "tool/csv_records.h"
#include "tool/trading_date.h"

namespace qv {

namespace {

// The order ties together kFieldNames, ColumnOf and the values readDay collects, all indexed by
// Field; kFieldCount stays last, since it sizes the arrays and ends the loops.
enum Field { kDate, kHigh, kLow, kClose, kAdvances, kDeclines, kFieldCount };

constexpr std::array<const char*, kFieldCount> kFieldNames = {"date", "high", "low", "close", "advances", "declines"};

// Header names compared by their letters and digits only, lower case, so
// "Adj Close", "adj_close" and "AdjClose" are one name.
std::string headerKey(std::string_view name) {
  std::string key;
  for (char c : name) {
    // Plain ASCII ranges keep the result independent of the locale; spaces, punctuation and
    // non-ASCII bytes drop out of the key.
    if (c >= 'A' && c <= 'Z') key += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key += c;
  }
  return key;
}

// The field a header names; nullopt for every other column ("Open",
// "Volume", "Adj Close", an unchanged-issues count, ...), which is ignored.
std::optional<Field> fieldNamed(std::string_view name) {
  const std::string k = headerKey(name);
  // Keys are compared whole, so "Adj Close", which becomes adjclose, is not taken for the close.
  if (k == "date") return kDate;
  if (k == "high") return kHigh;
  if (k == "low") return kLow;
  if (k == "close") return kClose;
  if (k == "advances" || k == "advancing" || k == "advancers" || k == "advancingissues") return kAdvances;
  if (k == "declines" || k == "declining" || k == "decliners" || k == "decliningissues") return kDeclines;
  return std::nullopt;
}

using ColumnOf = std::array<int, kFieldCount>;  // 0-based column, -1 when absent

// Fills the columns in one pass over the header, then checks for gaps, so a returned entry is -1
// only for advances or declines under noBreadth.
ColumnOf mapHeader(const CsvRecord& header, const CsvImportOptions& options) {
  ColumnOf column;
  column.fill(-1);
  for (size_t i = 0; i < header.fields.size(); ++i) {
    const std::optional<Field> f = fieldNamed(header.fields[i]);
    if (!f) continue;
    const int c = static_cast<int>(i);
    // Two spellings of one field clash too: "Advances" and "Advancing" both give kAdvances.
    // Columns count from 0 here and from 1 in messages.
    if (column[*f] >= 0)
      throw CsvError(header.line, c + 1, header.fields[i],
                     std::string("a second ") + kFieldNames[*f] + " column (the first is column " +
                         std::to_string(column[*f] + 1) + ")");
    column[*f] = c;
  }
  for (int f = kDate; f < kFieldCount; ++f) {
    if (column[static_cast<size_t>(f)] >= 0) continue;
    const bool breadth = f == kAdvances || f == kDeclines;
    if (breadth && options.noBreadth) continue;
    std::string what = std::string("the header has no \"") + kFieldNames[static_cast<size_t>(f)] + "\" column";
    if (breadth) {
      what += f == kAdvances ? " (nor \"advancing\")" : " (nor \"declining\")";
      what += "; with --no-breadth a missing breadth column is written as 0";
    }
    // A header such as date;high;low has no comma, so it arrives as a single field whose key
    // datehighlow names nothing; the hint explains why even the date seems to be missing.
    if (header.fields.size() == 1 && header.fields[0].find(';') != std::string::npos)
      what += " (fields must be separated by commas)";
    throw CsvError(header.line, 0, {}, what);
  }
  return column;
}

// A decimal number with at most one sign ("+" allowed as well as "-"),
// digits, a point and an exponent; no "inf" or "nan", nothing after it.
std::optional<float> parseValue(std::string_view text) {
  // std::from_chars takes a minus but no plus, so the plus is removed first; without the second
  // look "+-5" would then pass as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  float v = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  // from_chars stops at the first character it cannot use, so "12x" is caught by the end check;
  // 1e50 is out of range for a float, and "inf" and "nan", which from_chars does accept, fall to
  // isfinite.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The calendar date stays beside the row because the row's own date number may lack the century;
// line and column let errors found after sorting still point into the file.
struct DatedDay {
  CalendarDate date;
  int line = 0;
  int column = 0;
  DayRow row;
};

std::string quoted(const std::string& s) {
  return "\"" + (s.size() > 40 ? s.substr(0, 40) + "..." : s) + "\"";
}

DatedDay readDay(const CsvRecord& rec, const ColumnOf& column, size_t headerFields, const CsvImportOptions& options) {
  const int have = static_cast<int>(rec.fields.size());
  const int want = static_cast<int>(headerFields);
  // An unquoted 1,234.5 splits into two fields and would shift the values after it, so a surplus
  // field is refused. A short line fails below only where a needed column is cut off.
  if (have > want)
    throw CsvError(rec.line, want + 1, {}, std::to_string(have) + " fields where the header has " + std::to_string(want));

  DatedDay out;
  out.line = rec.line;
  out.column = column[kDate] + 1;
  // Starting at zero is what gives a breadth column skipped below its value of 0.
  std::array<float, kFieldCount> value{};
  for (int f = kDate; f < kFieldCount; ++f) {
    const int c = column[static_cast<size_t>(f)];
    if (c < 0) continue;  // a breadth column allowed to be missing
    const char* name = kFieldNames[static_cast<size_t>(f)];
    if (c >= have)
      throw CsvError(rec.line, c + 1, name,
                     "missing: the line has " + std::to_string(have) + " fields, the header " + std::to_string(want));
    const std::string& text = rec.fields[static_cast<size_t>(c)];
    if (text.empty()) throw CsvError(rec.line, c + 1, name, "empty");
    if (f == kDate) {
      const std::optional<CalendarDate> d = parseTradingDate(text);
      if (!d)
        throw CsvError(rec.line, c + 1, name,
                       quoted(text) + " is not a date of 1900-2099 written YYYY-MM-DD or YYMMDD");
      out.date = *d;
      // 2001-01-03 becomes 10103, or 1010103 with the century.
      value[kDate] = dateNumber(*d, options.century);
    } else {
      const std::optional<float> v = parseValue(text);
      if (!v) throw CsvError(rec.line, c + 1, name, quoted(text) + " is not a number");
      value[static_cast<size_t>(f)] = *v;
    }
  }
  out.row = storedDay(value[kDate], value[kHigh], value[kLow], value[kClose], value[kAdvances], value[kDeclines]);
  return out;
}

}  // namespace

CsvImport importCsv(std::string_view bytes, const CsvImportOptions& options) {
  const std::vector<CsvRecord> records = splitCsvRecords(bytes);
  if (records.empty()) throw CsvError(1, 0, {}, "the file is empty: a header line and at least one day are needed");
  const CsvRecord& header = records.front();
  const ColumnOf column = mapHeader(header, options);
  if (records.size() == 1) throw CsvError(header.line, 0, {}, "the header is not followed by any day");

  std::vector<DatedDay> days;
  days.reserve(records.size() - 1);
  for (size_t i = 1; i < records.size(); ++i) days.push_back(readDay(records[i], column, header.fields.size(), options));

  // Sorting goes by calendar date, as the number 103 of 2000-01-03 would land before 991231 of
  // 1999-12-31.
  if (options.sort)
    std::stable_sort(days.begin(), days.end(), [](const DatedDay& a, const DatedDay& b) { return a.date < b.date; });
  // Neighbours are enough: once sorted, equal dates stand side by side, and unsorted rows must
  // rise strictly, so a repeat further away shows up as a fall in between.
  for (size_t i = 1; i < days.size(); ++i) {
    const DatedDay& prev = days[i - 1];
    const DatedDay& d = days[i];
    if (d.date == prev.date) {
      // After a sort, name the later line, as the unsorted order would.
      const DatedDay& later = d.line > prev.line ? d : prev;
      const DatedDay& earlier = d.line > prev.line ? prev : d;
      throw CsvError(later.line, later.column, "date",
                     isoText(later.date) + " is the date of line " + std::to_string(earlier.line) + " too");
    }
    if (d.date < prev.date)
      throw CsvError(d.line, d.column, "date",
                     isoText(d.date) + " comes before " + isoText(prev.date) + " of line " + std::to_string(prev.line) +
                         ": rows must be oldest first (or use --sort)");
  }

  CsvImport out;
  out.days.reserve(days.size());
  bool before2000 = false, from2000 = false;
  for (const DatedDay& d : days) {
    out.days.push_back(d.row);
    (d.date.year >= 2000 ? from2000 : before2000) = true;
  }
  // With the century the numbers keep rising, 991231 then 1000103, so only YYMMDD imports with
  // days on both sides of 2000 are flagged, not refused.
  out.numbersOutOfOrder = !options.century && before2000 && from2000;
  return out;
}

}  // namespace qv
