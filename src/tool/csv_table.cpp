// Finding the columns. The separator is the one of comma, semicolon and tab
// that the first line holds most often; a tie is left to --separator rather
// than guessed. Without column names the first line is data, and its number
// of fields (the --columns count) decides a tie instead.
#include "tool/csv_table.h"

#include <algorithm>
#include <optional>

#include "tool/csv_error.h"
#include "tool/csv_records.h"
#include "tool/csv_values.h"
#include "tool/trading_date.h"

namespace qv {

namespace {

// Finds which column holds which field and cuts the rows into cells. findCsvColumns settles the
// separator, takes the names from the header line or from --columns, lets layoutOf match them to
// fields and reports where the rows begin; readCsvTable then reads on from that point and collects
// the rows that have values. Cells are views into the bytes or into the unquoted text the table
// keeps, so the bytes must outlive the table. The order of the separators here is also the order
// of the counts in tellSeparator.
constexpr char kSeparators[] = {',', ';', '\t'};

// A given separator wins unchecked. A file without a non-blank line gets a comma, which does no
// harm as there is nothing to split.
char tellSeparator(std::string_view bytes, const CsvLayoutOptions& o) {
  if (o.separator != 0) return o.separator;
  const FirstLine first = firstCsvLine(bytes);
  if (first.line == 0) return ',';
  int counts[3];
  for (int i = 0; i < 3; ++i) counts[i] = countOutsideQuotes(first.text, kSeparators[i]);
  // Six names want five separators. A list of one name wants none, and without the test for want >
  // 0 the first separator that does not occur would be taken as a match.
  if (!o.columns.empty()) {
    // Data on the first line: the separator that gives it the named number of fields.
    const int want = static_cast<int>(o.columns.size()) - 1;
    for (int i = 0; i < 3; ++i)
      if (counts[i] == want && want > 0) return kSeparators[i];
  }
  const int most = *std::max_element(counts, counts + 3);
  // A line of a single field: with the comma it stays whole, and if a needed column is then not
  // found, the error asks about the separator.
  if (most == 0) return ',';
  // Stays -1 until a separator with the top count is met; a second one is a tie. "date;high,low"
  // holds one semicolon and one comma and is refused.
  int at = -1;
  for (int i = 0; i < 3; ++i) {
    if (counts[i] != most) continue;
    if (at >= 0)
      throw CsvError(first.line, 0, {},
                     "the separator cannot be told from this line (" + std::to_string(most) + " of " +
                         separatorName(kSeparators[at]) + " and of " + separatorName(kSeparators[i]) +
                         "): give --separator");
    at = i;
  }
  return kSeparators[at];
}

// A row of values only: the line is data, not column names.
bool looksLikeData(const std::vector<std::string>& fields) {
  // Tests the first two fields only, a date and then a number with a decimal point. It merely
  // chooses the wording of an error, so a data line it does not recognise is still refused, with
  // the general message.
  if (fields.size() < 2) return false;
  const WrittenDate d = writtenDateOfText(withoutTimeOfDay(fields[0]));
  return d.kind != WrittenDate::Kind::NotADate && parseCsvNumber(fields[1], false);
}

std::string listOfNames(const std::vector<std::string>& names) {
  std::string s;
  for (size_t i = 0; i < names.size() && i < 12; ++i) s += (i > 0 ? ", \"" : "\"") + names[i] + "\"";
  if (names.size() > 12) s += ", ...";
  return s;
}

struct Layout {
  std::array<int, kFieldCount> column{};  // 0-based, -1 when absent
  std::array<std::string, kFieldCount> header;
  size_t width = 0;  // fields a row may have
};

// Works in two passes: columns named with --column first, then the remaining headers by their
// usual spellings. `fromOption` says the names came from --columns, in which case errors have no
// line or column to point at.
Layout layoutOf(const std::vector<std::string>& names, int line, const CsvLayoutOptions& o, bool fromOption) {
  Layout l;
  l.column.fill(-1);
  l.width = names.size();
  // --column FIELD=HEADER first: the named column is that field's, whatever its name says.
  std::array<bool, kFieldCount> mapped{};
  for (int f = kDate; f < kFieldCount; ++f) {
    const std::string& want = o.columnHeaders[static_cast<size_t>(f)];
    if (want.empty()) continue;
    // Marks the field as settled, so the second pass does not look for it again. With --column
    // close=Adj Close, a plain Close column is then ignored instead of being a second close.
    mapped[static_cast<size_t>(f)] = true;
    for (size_t i = 0; i < names.size(); ++i)
      if (headerKey(names[i]) == headerKey(want)) {
        l.column[static_cast<size_t>(f)] = static_cast<int>(i);
        l.header[static_cast<size_t>(f)] = names[i];
        break;
      }
    if (l.column[static_cast<size_t>(f)] < 0)
      throw CsvError(line, 0, {},
                     "no column is named \"" + want + "\" (--column " + kFieldNames[static_cast<size_t>(f)] +
                         "=" + want + "); the columns are " + listOfNames(names));
  }
  for (size_t i = 0; i < names.size(); ++i) {
    const std::optional<Field> f = fieldOfHeader(names[i]);
    if (!f || mapped[*f]) continue;
    // A column given to one field by --column must not also serve another field that its name
    // suggests.
    if (std::find(l.column.begin(), l.column.end(), static_cast<int>(i)) != l.column.end()) continue;
    const int c = static_cast<int>(i);
    // Two headers for one field are refused, since taking either would be a guess about the user's
    // data.
    if (l.column[*f] >= 0)
      throw CsvError(line, fromOption ? 0 : c + 1, fromOption ? std::string() : names[i],
                     std::string("a second ") + kFieldNames[*f] + " column (the first is column " +
                         std::to_string(l.column[*f] + 1) + ", \"" + l.header[*f] + "\"); --column " +
                         kFieldNames[*f] + "=NAME chooses one");
    l.column[*f] = c;
    l.header[*f] = names[i];
  }
  return l;
}

// A name among the columns that may be meant for the missing field.
std::string likelyColumn(Field f, const std::vector<std::string>& names) {
  // Offers a guess for the close alone, and only as a hint in the error text; the column is never
  // taken unasked. The name is returned as the file spells it, ready to be given to --column.
  if (f != kClose) return {};
  for (const std::string& n : names) {
    const std::string k = headerKey(n);
    if (k == "price" || k == "last" || k == "lastprice" || k == "value" || k == "index") return n;
  }
  return {};
}

}  // namespace

std::string separatorName(char separator) {
  switch (separator) {
    case ',': return "a comma";
    case ';': return "a semicolon";
    case '\t': return "a tab";
    default: return std::string("\"") + separator + "\"";
  }
}

// Gives nothing only when a header is expected and the file has no non-blank line; readCsvTable
// turns that into its error. With --columns no line is read here, so the rows begin at the first
// line and headerLine stays 0.
std::optional<CsvColumns> findCsvColumns(std::string_view bytes, const CsvLayoutOptions& o,
                                         std::array<bool, kFieldCount> needed) {
  CsvColumns c;
  CsvTable& t = c.table;
  t.separator = tellSeparator(bytes, o);
  const bool named = o.columns.empty();
  std::vector<std::string> names = o.columns;
  int headerLine = 0;
  CsvRecordReader reader(bytes, t.separator);
  if (named) {
    int line = 0;
    std::span<const std::string_view> fields;
    if (!reader.next(line, fields)) return std::nullopt;
    names.assign(fields.begin(), fields.end());
    headerLine = line;
  }
  const Layout l = layoutOf(names, headerLine, o, !named);
  for (int f = kDate; f < kFieldCount; ++f) {
    // Fields are tried in their fixed order, so the first needed one without a column decides the
    // error. Fields that are not needed may be absent.
    if (!needed[static_cast<size_t>(f)] || l.column[static_cast<size_t>(f)] >= 0) continue;
    const Field field = static_cast<Field>(f);
    std::string what;
    if (named && looksLikeData(names)) {
      what = "this line holds values, not column names: name the columns with --columns (for example "
             "--columns date,open,high,low,close,volume)";
    } else {
      what = std::string(named ? "the header" : "--columns") + " has no \"" + kFieldNames[static_cast<size_t>(f)] +
             "\" column (nor " + std::string(otherSpellings(field)) + ")";
      if (const std::string likely = likelyColumn(field, names); !likely.empty())
        what += "; if \"" + likely + "\" is the close, give --column close=" + likely;
      else if (field == kAdvances || field == kDeclines)
        what += "; --breadth FILE takes the breadth from a file of its own, --no-breadth writes 0";
      else if (named)
        what += "; --column " + std::string(kFieldNames[static_cast<size_t>(f)]) + "=NAME names its column";
      if (named && names.size() == 1) what += " (is the separator " + separatorName(t.separator) + "? --separator)";
    }
    throw CsvError(headerLine, 0, {}, what);
  }
  // The table counts columns from 1, as messages do, with 0 for an absent one; c.index keeps them
  // from 0 with -1. Mixing the two would read the neighbouring cell.
  for (int f = kDate; f < kFieldCount; ++f) t.column[static_cast<size_t>(f)] = l.column[static_cast<size_t>(f)] + 1;
  c.index = l.column;
  c.width = l.width;
  c.headerLine = headerLine;
  // Counted after the byte-order mark. The second constructor of CsvRecordReader strips the mark
  // again before it applies the position, so the two agree when both get the same bytes.
  c.rowsAt = reader.position();
  c.linesBefore = reader.lineNumber();
  c.rows = reader.bytes().substr(c.rowsAt);
  return c;
}

CsvTable readCsvTable(std::string_view bytes, const CsvLayoutOptions& o, std::array<bool, kFieldCount> needed) {
  std::optional<CsvColumns> found = findCsvColumns(bytes, o, needed);
  if (!found) throw CsvError(1, 0, {}, "the file is empty: a header line and at least one day are needed");
  const CsvColumns& c = *found;
  CsvTable t = std::move(found->table);
  const bool named = o.columns.empty();
  // Starting at 1 for a header lets the checks at the end tell a header without rows from a file
  // without records.
  size_t records = named ? 1 : 0;  // the header
  // Just an estimate to save regrowth; the list may become longer.
  t.rows.reserve(bytes.size() / 48 + 1);

  CsvRecordReader reader(bytes, t.separator, c.rowsAt, c.linesBefore);
  int line = 0;
  std::span<const std::string_view> fields;
  while (reader.next(line, fields)) {
    ++records;
    const size_t have = fields.size();
    // Extra cells are refused unless empty (a separator at the end of each row).
    for (size_t i = c.width; i < have; ++i)
      if (!fields[i].empty())
        throw CsvError(line, static_cast<int>(c.width) + 1, {},
                       std::to_string(have) + " fields where the " + (named ? "header" : "--columns list") +
                           " has " + std::to_string(c.width));
    CsvRow row;
    row.line = line;
    bool anyValue = false;
    // A cell beyond the end of a short line is passed over for now. The date does not count as a
    // value, so a row with nothing but a date is taken as one without values.
    for (int f = kDate; f < kFieldCount; ++f) {
      const int col = c.index[static_cast<size_t>(f)];
      if (col < 0 || static_cast<size_t>(col) >= have) continue;
      const std::string_view cell = fields[static_cast<size_t>(col)];
      if (f != kDate && !anyValue && !isNullCell(cell)) anyValue = true;
      row.cells[static_cast<size_t>(f)] = cell;
    }
    // Comes before the check for missing fields, so a short row without values is skipped, not
    // refused. Under date,high,low,close,advances,declines the line "1986-01-20" is skipped, while
    // "1986-01-20,1500" has a high and fails at column 3, the low.
    if (!anyValue) {
      t.skippedLines.push_back(line);
      continue;
    }
    for (int f = kDate; f < kFieldCount; ++f) {
      const int col = c.index[static_cast<size_t>(f)];
      if (col >= 0 && static_cast<size_t>(col) >= have)
        throw CsvError(line, col + 1, kFieldNames[static_cast<size_t>(f)],
                       "missing: the line has " + std::to_string(have) + " fields, the " +
                           (named ? "header " : "--columns list ") + std::to_string(c.width));
    }
    t.rows.push_back(row);
  }
  // The cells may point into these strings. Moving the deque leaves its elements where they are,
  // so the views stay valid; copying the strings elsewhere would break them.
  t.unquoted = reader.takeUnquoted();
  // Reached with --columns only, as a header already counts as one record. Skipped rows count too,
  // so a table without rows can be returned and the caller has to check for it.
  if (records == 0) throw CsvError(1, 0, {}, "the file is empty: a header line and at least one day are needed");
  if (named && records == 1) throw CsvError(c.headerLine, 0, {}, "the header is not followed by any day");
  return t;
}

}  // namespace qv
