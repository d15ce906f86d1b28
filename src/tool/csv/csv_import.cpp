// Reading market history from CSV. Every cell is checked strictly: a value
// the user would have to look twice at is an error, not a silent 0, because
// the workstation itself never questions what its data file holds.
#include "tool/csv/csv_import.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "tool/csv/csv_error.h"
#include "tool/csv/csv_values.h"
#include "tool/csv/date_cells.h"
#include "tool/csv/date_placement.h"
#include "tool/csv/plain_csv.h"
#include "tool/csv/plausible_day.h"
#include "tool/csv/text_encoding.h"
#include "core/data_file.h"
#include "core/number_format.h"

namespace qv {

namespace {

std::string lineName(int line) { return "line " + std::to_string(line); }

std::string countOf(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A list of lines for a note: "lines 5, 9 and 12", at most eight of them.
std::string linesList(const std::vector<int>& lines) {
  std::string s = lines.size() == 1 ? "line " : "lines ";
  for (size_t i = 0; i < lines.size() && i < 8; ++i) {
    if (i > 0) s += i + 1 == lines.size() ? " and " : ", ";
    s += std::to_string(lines[i]);
  }
  if (lines.size() > 8) s += ", ...";
  return s;
}

// The days of one file: date, line and, in the row, the values read.
struct ReadFile {
  std::vector<ImportedDay> days;  // oldest first
  std::vector<std::string> notes;
  std::vector<int> repeated;  // lines of rows the same as the one before them, skipped
  CsvTable table;
};

bool sameValues(const DayRow& a, const DayRow& b) {
  return a.high == b.high && a.low == b.low && a.close == b.close && a.advances == b.advances && a.declines == b.declines;
}

float cellValue(const CsvRow& row, Field f, int column, const CsvImportOptions& o) {
  const std::string_view text = row.cells[f];
  const char* name = kFieldNames[f];
  if (isNullCell(text))
    throw CsvError(row.line, column, name,
                   text.empty() ? std::string("empty") : quotedCell(text) + " stands for no value, but the row has others");
  const std::optional<float> v = parseCsvNumber(text, o.decimalComma);
  if (v) return *v;
  std::string what = quotedCell(text) + " is not a number";
  if (!o.decimalComma && looksLikeDecimalComma(text)) what += " (for a decimal comma give --decimal-comma)";
  else if (o.decimalComma && parseCsvNumber(text, false)) what += " with a decimal comma (--decimal-comma)";
  throw CsvError(row.line, column, name, what);
}

// Whether the dates, as written, run newest first: more of the steps
// between neighbours that can be compared go down than up. A step between
// six-digit dates more than 50 years apart may be the turn of the century
// (991231, then 103) and counts neither way.
bool newestFirst(const std::vector<WrittenDate>& w) {
  size_t up = 0, down = 0;
  for (size_t i = 1; i < w.size(); ++i) {
    const WrittenDate& a = w[i - 1];
    const WrittenDate& b = w[i];
    if (a.kind != b.kind || a.kind == WrittenDate::Kind::NotADate) continue;
    if (a.kind == WrittenDate::Kind::TwoDigitYear && std::abs(a.date.year - b.date.year) > 50) continue;
    const bool less = a.kind == WrittenDate::Kind::Calendar ? b.date < a.date : b.number() < a.number();
    const bool more = a.kind == WrittenDate::Kind::Calendar ? a.date < b.date : a.number() < b.number();
    down += less ? 1 : 0;
    up += more ? 1 : 0;
  }
  return down > up;
}

// `needed` fields must have a column; the values of `wanted` ones are read where they have one.
ReadFile readFile(std::string_view bytes, const CsvImportOptions& o, std::array<bool, kFieldCount> needed,
                  std::array<bool, kFieldCount> wanted, bool plainRows) {
  ReadFile out;
  if (plainRows && o.dateFormat.empty()) {
    // Most downloads are plain: read in one pass, and only what is unusual
    // through the table of cells below. The columns are found as below,
    // with the same errors.
    if (std::optional<CsvColumns> columns = findCsvColumns(bytes, o.layout, needed)) {
      std::array<bool, kFieldCount> values{};
      for (int f = kHigh; f < kFieldCount; ++f)
        values[static_cast<size_t>(f)] = columns->table.has(static_cast<Field>(f)) && wanted[static_cast<size_t>(f)];
      if (std::optional<std::vector<ImportedDay>> days = readPlainRows(*columns, values, o.decimalComma)) {
        out.days = std::move(*days);
        out.table = std::move(columns->table);
        return out;
      }
    }
  }
  out.table = readCsvTable(bytes, o.layout, needed);
  CsvTable& t = out.table;
  std::vector<CsvRow>& rows = t.rows;
  if (!t.skippedLines.empty())
    out.notes.push_back(countOf(t.skippedLines.size(), "row", "rows") + " without values (empty or null) skipped: " +
                        linesList(t.skippedLines));
  if (rows.empty()) throw CsvError(0, 0, {}, "no row has values: every one is empty or null");

  const int dateColumn = t.column[kDate];
  std::vector<DateCell> cells(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].cells[kDate].empty()) throw CsvError(rows[i].line, dateColumn, "date", "empty");
    cells[i] = DateCell{rows[i].line, dateColumn, rows[i].cells[kDate]};
  }
  DateColumn column = readDateColumn(cells, o.dateFormat, {o.stretch.from.has_value(), o.stretch.to.has_value()}, o.dateFormatOption);
  if (!column.readAs.empty()) out.notes.push_back("dates read as " + column.readAs);
  std::vector<WrittenDate>& written = column.dates;
  if (!column.outside.empty()) {
    // Days the data file cannot number, before --from or after --to: left out.
    std::vector<int> lines;
    for (const size_t i : column.outside) lines.push_back(rows[i].line);
    // One pass keeps the others in their order (`outside` rises).
    size_t kept = 0, next = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (next < column.outside.size() && column.outside[next] == i) {
        ++next;
        continue;
      }
      rows[kept] = rows[i];
      written[kept] = written[i];
      ++kept;
    }
    rows.resize(kept);
    written.resize(kept);
    out.notes.push_back(countOf(lines.size(), "row", "rows") +
                        " with dates the data file cannot number (before 1900 or after 2099), outside --from/--to, "
                        "left out: " + linesList(lines));
    if (rows.empty()) throw CsvError(0, 0, {}, "no row has a date of 1900-2099");
  }

  if (!o.sort && newestFirst(written)) {
    std::reverse(rows.begin(), rows.end());
    std::reverse(written.begin(), written.end());
    out.notes.push_back("the rows run newest first (" + lineName(rows.front().line) +
                        " is the oldest day); they are taken oldest first");
  }
  const DatePlacement placed = placeDates(written, o.in2000s);
  auto where = [&](size_t i) { return lineName(rows[i].line); };
  const bool orderTellsCentury =
      placed.centuries != DatePlacement::Centuries::None && placed.centuries != DatePlacement::Centuries::Known;
  if (o.sort && orderTellsCentury) {
    size_t i = 0;
    while (written[i].kind != WrittenDate::Kind::TwoDigitYear) ++i;
    throw CsvError(rows[i].line, dateColumn, "date",
                   quotedCell(rows[i].cells[kDate]) +
                       " carries no century (a six-digit date, or a two-digit year), so --sort cannot place it among the "
                       "others: write the dates with four-digit years (YYYY-MM-DD, YYYYMMDD) or as CYYMMDD");
  }
  switch (placed.centuries) {
    case DatePlacement::Centuries::None:
    case DatePlacement::Centuries::Known:
      break;
    case DatePlacement::Centuries::Assumed:
    case DatePlacement::Centuries::Turn:
      if (placed.doubtfulTurn)
        throw CsvError(rows[placed.turnIndex].line, dateColumn, "date", disorderText(placed, written, where, o.in2000s));
      if (std::string note = placementNote(placed, written, where); !note.empty()) out.notes.push_back(std::move(note));
      break;
    case DatePlacement::Centuries::Unordered:
      throw CsvError(rows[placed.turnIndex].line, dateColumn, "date", disorderText(placed, written, where, o.in2000s));
  }

  out.days.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    ImportedDay& d = out.days[i];
    d.line = rows[i].line;
    if (!placed.dates[i])  // 29 February of year 00 read in the 1900s
      throw CsvError(d.line, dateColumn, "date", quotedCell(rows[i].cells[kDate]) + " is not a date of 1900-2099");
    d.date = *placed.dates[i];
    for (int f = kHigh; f < kFieldCount; ++f)
      if (t.has(static_cast<Field>(f)) && wanted[static_cast<size_t>(f)])
        storedField(d.row, static_cast<Field>(f)) = cellValue(rows[i], static_cast<Field>(f), t.column[static_cast<size_t>(f)], o);
  }

  if (o.sort) std::stable_sort(out.days.begin(), out.days.end(), [](const ImportedDay& a, const ImportedDay& b) { return a.date < b.date; });
  size_t kept = 0;
  for (size_t i = 0; i < out.days.size(); ++i) {
    ImportedDay& d = out.days[i];
    if (kept > 0) {
      ImportedDay& prev = out.days[kept - 1];
      // After a sort or a reversal, name the later line, as the file's order would.
      const int later = std::max(d.line, prev.line), earlier = std::min(d.line, prev.line);
      if (d.date == prev.date && sameValues(d.row, prev.row)) {
        // A row downloaded twice: the first of the two stays.
        out.repeated.push_back(later);
        prev.line = earlier;
        continue;
      }
      if (d.date == prev.date)
        throw CsvError(later, dateColumn, "date",
                       isoText(d.date) + " is the date of line " + std::to_string(earlier) + " too, with other values");
      if (d.date < prev.date)
        throw CsvError(d.line, dateColumn, "date",
                       isoText(d.date) + " comes after " + isoText(prev.date) + " of line " + std::to_string(prev.line) +
                           ": the rows must run oldest first or newest first throughout (--sort orders them)");
    }
    if (kept != i) out.days[kept] = d;
    ++kept;
  }
  out.days.resize(kept);
  std::sort(out.repeated.begin(), out.repeated.end());
  return out;
}

// "1986-01-10, 1986-01-13 and 3 more".
std::string datesList(const std::vector<CalendarDate>& dates) {
  std::string s;
  for (size_t i = 0; i < dates.size() && i < 5; ++i) s += (i > 0 ? ", " : "") + isoText(dates[i]);
  if (dates.size() > 5) s += " and " + std::to_string(dates.size() - 5) + " more";
  return s;
}

}  // namespace

namespace {

// The general way: the days' YYMMDD numbers placed as a file's would be.
std::optional<Misread> firstMisreadPlacing(const std::vector<ImportedDay>& days, bool in2000s) {
  std::vector<WrittenDate> written;
  written.reserve(days.size());
  for (const ImportedDay& d : days) written.push_back(writtenDateOfNumber(dateNumber(d.date, false)));
  // A doubtful turn still places every day (export warns of it): the file is
  // kept as YYMMDD, so that it goes to CSV and back byte for byte.
  const DatePlacement p = placeDates(written, in2000s);
  for (size_t i = 0; i < days.size(); ++i)
    if (!p.dates[i] || *p.dates[i] != days[i].date) return Misread{i, p.dates[i]};
  return std::nullopt;
}

int yymmdd(const CalendarDate& d) { return d.year % 100 * 10000 + d.month * 100 + d.day; }

}  // namespace

std::optional<Misread> firstMisreadYymmdd(const std::vector<ImportedDay>& days, bool in2000s) {
  // Rising days of 1900-2099, as import gives them, number YYMMDD rising in
  // each century, so the numbers can fall only where the 2000s begin: the
  // century rule reads them back from where the first of the 2000s (k) is,
  // without placing each one.
  const size_t n = days.size();
  for (size_t i = 0; i < n; ++i) {
    const CalendarDate& d = days[i].date;
    if (d.year < kFirstYear || d.year > kLastYear || (i > 0 && !(days[i - 1].date < d))) return firstMisreadPlacing(days, in2000s);
  }
  if (n == 0) return std::nullopt;
  const size_t k = static_cast<size_t>(
      std::partition_point(days.begin(), days.end(), [](const ImportedDay& d) { return d.date.year < 2000; }) - days.begin());
  // Day i as the numbers of `century` read it.
  const auto readAs = [&](size_t i, int century) {
    const CalendarDate& d = days[i].date;
    return Misread{i, realDate(century + d.year % 100, d.month, d.day)};
  };
  if (k == n) return in2000s ? std::optional<Misread>(readAs(0, 2000)) : std::nullopt;  // all of the 1900s
  if (k == 0) return in2000s ? std::nullopt : std::optional<Misread>(readAs(0, 1900));  // all of the 2000s
  // Both: --in-2000s takes every number as the 2000s, with a fall or
  // without; otherwise a fall at k is the turn, and numbers that rise on
  // past it are all taken as the 1900s.
  if (in2000s) return readAs(0, 2000);
  return yymmdd(days[k].date) < yymmdd(days[k - 1].date) ? std::nullopt : std::optional<Misread>(readAs(k, 1900));
}

FileBytes encodeImportedDays(std::span<const ImportedDay> days) {
  FileBytes out = FileBytes::withRoom(days.size() * kDayLinesMax + kDayLinesRoom);
  char* const start = out.room();
  char* at = start;
  for (const ImportedDay& d : days) {
    // A date number is a whole number of at most seven digits: formatNumber
    // writes its digits between blanks.
    const float date = d.row.date;
    if (date >= 1.0f && date < 1e7f && date == static_cast<float>(static_cast<uint32_t>(date))) {
      char digits[8];
      char* first = digits + sizeof digits;
      for (auto v = static_cast<uint32_t>(date); v != 0; v /= 10) *--first = static_cast<char>('0' + v % 10);
      *at++ = ' ';
      const auto length = static_cast<size_t>(digits + sizeof digits - first);
      std::memcpy(at, first, length);
      at += length;
      *at++ = ' ';
    } else {
      at += formatNumberInto(at, date);
    }
    *at++ = '\r';
    *at++ = '\n';
    const float values[5] = {d.row.high, d.row.low, d.row.close, d.row.advances, d.row.declines};
    for (size_t f = 0; f < 5; ++f) {
      if (const size_t length = d.textLength[f]; length != 0 && d.texts != nullptr) {
        // formatNumber's text is valueText's after its sign position.
        const char* text = d.texts + d.textAt[f];
        if (text[0] != '-') *at++ = ' ';
        std::memcpy(at, text, length);
        at += length;
        *at++ = ' ';
      } else {
        at += formatNumberInto(at, values[f]);
      }
      *at++ = '\r';
      *at++ = '\n';
    }
  }
  *at++ = kEndOfDataMark;
  out.keep(static_cast<size_t>(at - start));
  return out;
}

namespace {

// `date(i)`: the date of neighbour i of n.
template <class DateAt>
std::string missingWeekdaysNoteOf(size_t n, DateAt date) {
  constexpr int kLongerThan = 4;
  constexpr size_t kListedGaps = 5;
  std::string list;
  size_t count = 0;
  for (size_t i = 1; i < n; ++i) {
    // Neighbours in one month at most five days apart leave at most four weekdays between them.
    if (date(i).year == date(i - 1).year && date(i).month == date(i - 1).month && date(i).day - date(i - 1).day <= 5)
      continue;
    const int missing = weekdaysBetween(date(i - 1), date(i));
    if (missing <= kLongerThan) continue;
    if (count++ >= kListedGaps) continue;
    // The first and the last weekday without a day.
    CalendarDate first = addDays(date(i - 1), 1), last = addDays(date(i), -1);
    while (weekdaysBetween(addDays(first, -1), addDays(first, 1)) == 0) first = addDays(first, 1);
    while (weekdaysBetween(addDays(last, -1), addDays(last, 1)) == 0) last = addDays(last, -1);
    list += (list.empty() ? "" : ", ") + isoText(first) + " .. " + isoText(last) + " (" + std::to_string(missing) + ")";
  }
  if (count == 0) return {};
  if (count > kListedGaps) list += " and " + std::to_string(count - kListedGaps) + " more";
  return std::string(count == 1 ? "a stretch" : std::to_string(count) + " stretches") +
         " of more than 4 weekdays without a day (longer than holidays): " + list;
}

}  // namespace

std::string missingWeekdaysNote(std::span<const CalendarDate> dates) {
  return missingWeekdaysNoteOf(dates.size(), [&](size_t i) -> const CalendarDate& { return dates[i]; });
}

std::string missingWeekdaysNote(std::span<const ImportedDay> days) {
  return missingWeekdaysNoteOf(days.size(), [&](size_t i) -> const CalendarDate& { return days[i].date; });
}

std::string yymmddAcrossCenturiesNote() {
  return "the dates run into the 2000s and are written as YYMMDD numbers, which no longer rise with the dates "
         "(2000-01-03 is 103); --century writes CYYMMDD numbers that do";
}

namespace {

CsvImport importCsvReading(std::string_view bytes, const CsvImportOptions& o, std::optional<std::string_view> breadth,
                           bool plainRows) {
  CsvImport out;
  // UTF-16 files are read as the same text in UTF-8, kept here while read.
  const std::optional<Utf8Text> text = utf16AsUtf8(bytes);
  if (text) {
    bytes = text->text;
    out.notes.push_back({0, std::string("read as ") + text->encoding + " text"});
  }
  std::optional<Utf8Text> breadthText;
  if (breadth) {
    try {
      breadthText = utf16AsUtf8(*breadth);
    } catch (CsvError& e) {
      throw e.inFile(1);
    }
    if (breadthText) {
      breadth = breadthText->text;
      out.notes.push_back({1, std::string("read as ") + breadthText->encoding + " text"});
    }
  }
  const bool ownBreadth = !breadth;
  const bool breadthNeeded = ownBreadth && !o.noBreadth;
  CsvImportOptions po = o;
  if (breadth) po.layout.columnHeaders[kAdvances] = po.layout.columnHeaders[kDeclines] = "";
  // With --no-breadth a breadth column the file has is still read.
  ReadFile prices = readFile(bytes, po, {true, true, true, true, breadthNeeded, breadthNeeded},
                             {true, true, true, true, ownBreadth, ownBreadth}, plainRows);
  // Cells of a text read as UTF-8 are gone with it: their values are formatted.
  if (text)
    for (ImportedDay& d : prices.days) d.texts = nullptr;
  for (std::string& n : prices.notes) out.notes.push_back({0, std::move(n)});
  out.repeatedLines = std::move(prices.repeated);
  const CsvTable& pt = prices.table;

  const CalendarDate firstDay = prices.days.front().date, lastDay = prices.days.back().date;
  out.days = std::move(prices.days);
  if (o.stretch.any()) std::erase_if(out.days, [&](const ImportedDay& d) { return !o.stretch.holds(d.date); });
  if (out.days.empty())
    throw CsvError(0, 0, {}, "no day " + o.stretch.text() + ": the file runs from " + isoText(firstDay) + " to " + isoText(lastDay));
  if (std::string gaps = missingWeekdaysNote(std::span<const ImportedDay>(out.days)); !gaps.empty())
    out.notes.push_back({0, std::move(gaps)});
  // The days as stored, where they were read.
  for (ImportedDay& d : out.days) {
    const DayRow& v = d.row;
    d.row = storedDay(dateNumber(d.date, o.century), v.high, v.low, v.close, v.advances, v.declines);
  }
  out.zeroBreadth = ownBreadth && o.noBreadth && (!pt.has(kAdvances) || !pt.has(kDeclines));

  bool breadthChecked = ownBreadth && (pt.has(kAdvances) || pt.has(kDeclines));
  if (breadth) {
    CsvImportOptions bo = o;
    // --column date=, high=, low=, close= and --columns describe the price file.
    bo.layout.columnHeaders[kDate] = bo.layout.columnHeaders[kHigh] = bo.layout.columnHeaders[kLow] =
        bo.layout.columnHeaders[kClose] = "";
    bo.layout.columns.clear();
    // The breadth file's dates are read in their own form.
    bo.dateFormat = o.breadthDateFormat;
    if (!bo.dateFormat.empty()) bo.dateFormatOption = "--breadth-date-format";
    const auto readBreadth = [&] {
      return readFile(*breadth, bo, {true, false, false, false, true, true}, {true, false, false, false, true, true}, plainRows);
    };
    ReadFile b;
    try {
      try {
        b = readBreadth();
      } catch (CsvError&) {
        // As before it had a form of its own, --date-format may be the breadth file's too.
        if (!o.breadthDateFormat.empty() || o.dateFormat.empty()) throw;
        bo.dateFormat = o.dateFormat;
        try {
          b = readBreadth();
        } catch (CsvError&) {
          bo.dateFormat.clear();
          b = readBreadth();  // the error of its own form
        }
        b.notes.push_back("dates read in the form --date-format '" + o.dateFormat + "' gives (--breadth-date-format gives this file's own)");
      }
    } catch (CsvError& e) {
      throw e.inFile(1);
    }
    for (std::string& n : b.notes) out.notes.push_back({1, std::move(n)});
    if (!b.repeated.empty())
      out.notes.push_back({1, countOf(b.repeated.size(), "row", "rows") + " the same as the one before skipped: " + linesList(b.repeated)});
    std::map<CalendarDate, const ImportedDay*> byDate;
    for (const ImportedDay& d : b.days) byDate.emplace(d.date, &d);
    std::vector<CalendarDate> missing;
    for (ImportedDay& d : out.days) {
      const auto it = byDate.find(d.date);
      if (it == byDate.end()) {
        missing.push_back(d.date);
        continue;
      }
      d.breadthLine = it->second->line;
      d.dropText(kAdvances);
      d.dropText(kDeclines);
      d.row = storedDay(d.row.date, d.row.high, d.row.low, d.row.close, it->second->row.advances,
                        it->second->row.declines);
      byDate.erase(it);
    }
    std::vector<CalendarDate> unused;
    for (const auto& [date, day] : byDate)
      if (!(date < out.days.front().date) && !(out.days.back().date < date)) unused.push_back(date);
    if (!unused.empty())
      out.notes.push_back({1, countOf(unused.size(), "day has", "days have") + " breadth but no prices: " + datesList(unused)});
    if (!missing.empty()) {
      const std::string what = countOf(missing.size(), "day has", "days have") + " prices but no breadth: " + datesList(missing);
      if (!o.noBreadth)
        throw CsvError(0, 0, {}, what + " (--no-breadth writes 0 for them; --from and --to choose a stretch)").inFile(1);
      out.warnings.push_back({1, what + "; written with 0 advances and 0 declines"});
    }
    breadthChecked = true;
  }

  for (const ImportedDay& d : out.days) {
    const bool breadthKnown = breadthChecked && (!breadth || d.breadthLine > 0);
    const std::optional<Implausibility> bad = implausibility(d.row, breadthKnown);
    if (!bad) continue;
    const bool inBreadth = breadth && (bad->field == kAdvances || bad->field == kDeclines);
    const int line = inBreadth ? d.breadthLine : d.line;
    if (o.strict) {
      const int column = inBreadth ? 0 : pt.column[bad->field];
      throw CsvError(line, column, kFieldNames[bad->field], bad->what + " (--strict refuses such rows)").inFile(inBreadth ? 1 : 0);
    }
    out.warnings.push_back({inBreadth ? 1 : 0, lineName(line) + ": " + bad->what});
  }

  if (!o.century && out.days.front().date.year < 2000 && out.days.back().date.year >= 2000)
    out.notes.push_back({0, yymmddAcrossCenturiesNote()});
  return out;
}

}  // namespace

CsvImport importCsv(std::string_view bytes, const CsvImportOptions& o, std::optional<std::string_view> breadth) {
  return importCsvReading(bytes, o, breadth, true);
}

CsvImport importCsvThroughTable(std::string_view bytes, const CsvImportOptions& o, std::optional<std::string_view> breadth) {
  return importCsvReading(bytes, o, breadth, false);
}

}  // namespace qv
