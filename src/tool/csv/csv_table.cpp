// Finding the columns. The separator is the one of comma, semicolon and tab
// that the first line holds most often; a tie is left to --separator rather
// than guessed. Without column names the first line is data, and its number
// of fields (the --columns count) decides a tie instead.
#include "tool/csv/csv_table.h"

#include <algorithm>
#include <array>
#include <optional>

#include "tool/csv/csv_error.h"
#include "tool/csv/csv_records.h"
#include "tool/csv/csv_values.h"
#include "tool/csv/trading_date.h"

namespace qv {

namespace {

// The loops in tellSeparator run over three entries and index counts and this array alike, so a
// separator added here needs the bounds and the size of counts changed too.
constexpr char kSeparators[] = {',', ';', '\t'};

// Decides in this order: the given separator, the one that fits the --columns count, the most
// frequent one. Only the first non-blank line is looked at, and separators inside quotes do not
// count.
char tellSeparator(std::string_view bytes, const CsvLayoutOptions& o) {
  if (o.separator != 0) return o.separator;
  const FirstLine first = firstCsvLine(bytes);
  if (first.line == 0) return ',';
  int counts[3];
  for (int i = 0; i < 3; ++i) counts[i] = countOutsideQuotes(first.text, kSeparators[i]);
  // With two names, a first line of 20240103;1,530,96 needs one separator: the semicolon occurs
  // once and is chosen, although the comma occurs twice and would win by frequency. A single name
  // would need none, which each absent separator satisfies, hence want > 0. If none fits, the
  // frequency decides.
  if (!o.columns.empty()) {
    // Data on the first line: the separator that gives it the named number of fields.
    const int want = static_cast<int>(o.columns.size()) - 1;
    for (int i = 0; i < 3; ++i)
      if (counts[i] == want && want > 0) return kSeparators[i];
  }
  const int most = *std::max_element(counts, counts + 3);
  // A line without any of the three is one field whichever is taken. Returning here also keeps
  // three counts of 0 from being reported as a tie.
  if (most == 0) return ',';
  // Stays -1 until one separator with the highest count is seen; a second one with the same count
  // is the tie, and the message names both.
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
  // Asked only once a needed column is missing, so the answer picks the wording of an error and
  // never how a file is read. A date followed by a number is enough.
  if (fields.size() < 2) return false;
  const WrittenDate d = writtenDateOfText(withoutTimeOfDay(fields[0]));
  return d.kind != WrittenDate::Kind::NotADate && parseCsvNumber(fields[1], false);
}

// Stops after 12 names, since a header line may hold up to 1 MiB and the list goes into an error
// message.
std::string listOfNames(const std::vector<std::string>& names) {
  std::string s;
  for (size_t i = 0; i < names.size() && i < 12; ++i) s += (i > 0 ? ", \"" : "\"") + escapedText(names[i]) + "\"";
  if (names.size() > 12) s += ", ...";
  return s;
}

// Where each field was found, indexed by Field. The header text is kept so that a second column
// for the same field can be reported with the name of the first.
struct Layout {
  std::array<int, kFieldCount> column{};  // 0-based, -1 when absent
  std::array<std::string, kFieldCount> header;
  size_t width = 0;  // fields a row may have
};

// Works in two passes: the columns given by --column, then the recognised names among those left.
// A field found by neither stays -1, and the caller decides whether that matters.
Layout layoutOf(const std::vector<std::string>& names, int line, const CsvLayoutOptions& o, bool fromOption) {
  Layout l;
  // Value initialisation leaves 0, which is a valid column, so absence has to be written
  // explicitly.
  l.column.fill(-1);
  l.width = names.size();
  // --column FIELD=HEADER first: the named column is that field's, whatever its name says.
  std::array<bool, kFieldCount> mapped{};
  for (int f = kDate; f < kFieldCount; ++f) {
    const std::string& want = o.columnHeaders[static_cast<size_t>(f)];
    if (want.empty()) continue;
    // Set whether or not the name is found, so the second pass leaves this field alone. With
    // --column close=Adj Close, a column named Close is then passed over instead of being reported
    // as a second close.
    mapped[static_cast<size_t>(f)] = true;
    for (size_t i = 0; i < names.size(); ++i)
      if (headerKey(names[i]) == headerKey(want)) {
        // The first of several columns with the same key is taken.
        l.column[static_cast<size_t>(f)] = static_cast<int>(i);
        l.header[static_cast<size_t>(f)] = names[i];
        break;
      }
    if (l.column[static_cast<size_t>(f)] < 0)
      throw CsvError(line, 0, {},
                     "no column is named \"" + escapedText(want) + "\" (--column " + kFieldNames[static_cast<size_t>(f)] +
                         "=" + want + "); the columns are " + listOfNames(names));
  }
  for (size_t i = 0; i < names.size(); ++i) {
    const std::optional<Field> f = fieldOfHeader(names[i]);
    if (!f || mapped[*f]) continue;
    // A column claimed by --column does not also serve the field its own name suggests: with
    // close=High, the High column is the close only.
    if (std::find(l.column.begin(), l.column.end(), static_cast<int>(i)) != l.column.end()) continue;
    const int c = static_cast<int>(i);
    // Names from --columns stand nowhere in the file, so the error then carries no column number
    // or cell text.
    if (l.column[*f] >= 0)
      throw CsvError(line, fromOption ? 0 : c + 1, fromOption ? std::string() : names[i],
                     std::string("a second ") + kFieldNames[*f] + " column (the first is column " +
                         std::to_string(l.column[*f] + 1) + ", \"" + escapedText(l.header[*f]) + "\"); --column " +
                         kFieldNames[*f] + "=NAME chooses one");
    l.column[*f] = c;
    l.header[*f] = names[i];
  }
  return l;
}

// Column names, as headerKey gives them, that downloads use for a field in
// words that are not taken without --column: the close as "Price", and the
// usual names in German, French, Spanish, Italian and Dutch (letters outside
// a-z drop out of a key: "Höchst" is "hchst").
constexpr std::array<std::string_view, 9> kLikelyDates = {"datum", "fecha", "data", "dato", "tag", "jour", "time", "period", "session"};
// Entries are compared with headerKey results, so they must be written as keys: "mximo" stands for
// "Máximo". The array size must equal the number of entries, because a spare one would be an empty
// string and match an empty key.
constexpr std::array<std::string_view, 12> kLikelyHighs = {"hoch", "hchst", "hoechst", "tageshoch", "plushaut", "haut",
                                                          "mximo", "maximo", "massimo", "max", "hoog", "maximum"};
constexpr std::array<std::string_view, 12> kLikelyLows = {"tief", "tiefst", "tagestief", "plusbas", "bas", "mnimo",
                                                         "minimo", "min", "laag", "minimum", "tiefstkurs", "low1"};
// These lists feed only the suggestions in error messages; adding a word here does not make its
// column be read.
constexpr std::array<std::string_view, 16> kLikelyCloses = {"price", "last", "lastprice", "value", "index", "schluss",
                                                           "schlusskurs", "letzter", "kurs", "clture", "cloture",
                                                           "dernier", "cierre", "ltimo", "chiusura", "slot"};
constexpr std::array<std::string_view, 6> kLikelyAdvances = {"gestiegen", "steigend", "hausses", "alzas", "rialzi", "stijgers"};
constexpr std::array<std::string_view, 6> kLikelyDeclines = {"gefallen", "fallend", "baisses", "bajas", "ribassi", "dalers"};

template <size_t N>
bool likelyName(const std::string& key, const std::array<std::string_view, N>& names) {
  // The whole key must be equal; "min" does not match a longer name that contains it.
  return std::find(names.begin(), names.end(), key) != names.end();
}

// A name among the columns that may be meant for the missing field, and
// not taken by another field.
std::string likelyColumn(Field f, const std::vector<std::string>& names, const Layout& l) {
  // The leftmost candidate wins. The name is returned as the header has it, not as its key, so the
  // user recognises it in the suggested option.
  for (size_t i = 0; i < names.size(); ++i) {
    if (std::find(l.column.begin(), l.column.end(), static_cast<int>(i)) != l.column.end()) continue;
    const std::string k = headerKey(names[i]);
    const bool likely = f == kDate       ? likelyName(k, kLikelyDates)
                        : f == kHigh     ? likelyName(k, kLikelyHighs)
                        : f == kLow      ? likelyName(k, kLikelyLows)
                        : f == kClose    ? likelyName(k, kLikelyCloses)
                        : f == kAdvances ? likelyName(k, kLikelyAdvances)
                                         : likelyName(k, kLikelyDeclines);
    if (likely) return names[i];
  }
  return {};
}

// "--column close=Schluss", or with NAME where no column looks like the field's.
std::string columnOption(Field f, const std::string& likely) {
  const std::string value = std::string(kFieldNames[static_cast<size_t>(f)]) + "=" + (likely.empty() ? "NAME" : escapedText(likely));
  // A name with blanks or other characters a shell takes apart is quoted.
  const bool plain = std::all_of(likely.begin(), likely.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
  });
  // "Last Price" gives --column 'close=Last Price'. An empty suggestion passes the character test,
  // so close=NAME stays unquoted.
  return "--column " + (plain ? value : "'" + value + "'");
}

// The message for a header (or a --columns list) without a column for each
// of `missing`: all of them named at once, each with the --column that maps it.
std::string missingColumnsText(const std::vector<Field>& missing, const std::vector<std::string>& names, const Layout& l,
                               bool named, char separator) {
  // Expects at least one missing field. One alone gets its other spellings and a single hint;
  // several are listed together, followed by a --column for each.
  const std::string where = named ? "the header" : "--columns";
  std::string what;
  bool breadth = false;
  if (missing.size() == 1) {
    const Field field = missing.front();
    what = where + " has no \"" + kFieldNames[static_cast<size_t>(field)] + "\" column (nor " +
           std::string(otherSpellings(field)) + ")";
    // A likely column is the best hint, then the breadth options, then a bare --column, which is
    // offered only when there is a header to name a column from.
    const std::string likely = likelyColumn(field, names, l);
    breadth = field == kAdvances || field == kDeclines;
    if (!likely.empty())
      what += "; if \"" + escapedText(likely) + "\" is the " + kFieldNames[static_cast<size_t>(field)] + ", give " +
              columnOption(field, likely);
    else if (breadth)
      what += "; --breadth FILE takes the breadth from a file of its own, --no-breadth writes 0";
    else if (named)
      what += "; " + columnOption(field, {}) + " names its column";
  } else {
    what = where + " has no ";
    for (size_t i = 0; i < missing.size(); ++i) {
      // Three missing fields read as "high", "low" or "close".
      if (i > 0) what += i + 1 == missing.size() ? " or " : ", ";
      what += "\"" + std::string(kFieldNames[static_cast<size_t>(missing[i])]) + "\"";
    }
    what += " column; the columns are " + listOfNames(names) + ": give";
    for (const Field f : missing) {
      what += " " + columnOption(f, likelyColumn(f, names, l));
      breadth = breadth || f == kAdvances || f == kDeclines;
    }
  }
  // A single missing field already had its hint chosen above, so this is added only to the list of
  // several.
  if (breadth && missing.size() > 1) what += " (or --breadth FILE takes the breadth from a file of its own, --no-breadth writes 0)";
  // One name in the whole header suggests a wrong separator: if none of the three occurs, the
  // comma is assumed and the line stays one field.
  if (named && names.size() == 1) what += " (is the separator " + separatorName(separator) + "? --separator)";
  return what;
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

// Returns nullopt only when a header is expected and no non-blank line exists. With --columns
// nothing is read here, so an empty file passes and the caller has to notice it.
std::optional<CsvColumns> findCsvColumns(std::string_view bytes, const CsvLayoutOptions& o,
                                         std::array<bool, kFieldCount> needed) {
  CsvColumns c;
  CsvTable& t = c.table;
  t.separator = tellSeparator(bytes, o);
  const bool named = o.columns.empty();
  std::vector<std::string> names = o.columns;
  int headerLine = 0;
  // With --columns this reader never advances, so its position and line number stay 0 and the
  // first line is left to be read as a day.
  CsvRecordReader reader(bytes, t.separator);
  if (named) {
    int line = 0;
    std::span<const std::string_view> fields;
    if (!reader.next(line, fields)) return std::nullopt;
    names.assign(fields.begin(), fields.end());
    headerLine = line;
  }
  const Layout l = layoutOf(names, headerLine, o, !named);
  std::vector<Field> missing;
  // Only needed fields are faults when absent; others keep -1 and their cells are not read.
  for (int f = kDate; f < kFieldCount; ++f)
    if (needed[static_cast<size_t>(f)] && l.column[static_cast<size_t>(f)] < 0) missing.push_back(static_cast<Field>(f));
  if (!missing.empty()) {
    if (named && looksLikeData(names))
      throw CsvError(headerLine, 0, {},
                     "this line holds values, not column names: name the columns with --columns (for example "
                     "--columns date,open,high,low,close,volume)");
    throw CsvError(headerLine, 0, {}, missingColumnsText(missing, names, l, named, t.separator));
  }
  // The table numbers columns from 1 with 0 for absent, while c.index keeps them from 0 with -1.
  for (int f = kDate; f < kFieldCount; ++f) t.column[static_cast<size_t>(f)] = l.column[static_cast<size_t>(f)] + 1;
  c.index = l.column;
  c.width = l.width;
  c.headerLine = headerLine;
  // This offset counts from after a byte-order mark, so it must be applied to reader.bytes(); on
  // the original bytes it would be 3 too small when a mark is present.
  c.rowsAt = reader.position();
  c.linesBefore = reader.lineNumber();
  c.rows = reader.bytes().substr(c.rowsAt);
  return c;
}

CsvTable readCsvTable(std::string_view bytes, const CsvLayoutOptions& o, std::array<bool, kFieldCount> needed) {
  std::optional<CsvColumns> found = findCsvColumns(bytes, o, needed);
  if (!found) throw CsvError(1, 0, {}, "the file is empty: a header line and at least one day are needed");
  const CsvColumns& c = *found;
  // From here on found->table is moved from; c may be used only for its other members.
  CsvTable t = std::move(found->table);
  const bool named = o.columns.empty();
  // Starting at 1 for the header lets the checks at the end tell an empty file from a header
  // alone.
  size_t records = named ? 1 : 0;  // the header
  // A guess at the row length that only saves regrowth; a wrong one does no harm.
  t.rows.reserve(bytes.size() / 48 + 1);

  // Takes the original bytes, because the constructor removes the byte-order mark itself and
  // rowsAt counts from after it. Passing linesBefore keeps line numbers in errors those of the
  // file.
  CsvRecordReader reader(bytes, t.separator, c.rowsAt, c.linesBefore);
  int line = 0;
  std::span<const std::string_view> fields;
  while (reader.next(line, fields)) {
    // Counted before rows are skipped, so a file whose rows all lack values is not reported here
    // as having none.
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
    for (int f = kDate; f < kFieldCount; ++f) {
      const int col = c.index[static_cast<size_t>(f)];
      // A short row is not refused yet: if it holds no value it is to be skipped, which is known
      // only after this loop.
      if (col < 0 || static_cast<size_t>(col) >= have) continue;
      const std::string_view cell = fields[static_cast<size_t>(col)];
      if (f != kDate && !anyValue && !isNullCell(cell)) anyValue = true;
      row.cells[static_cast<size_t>(f)] = cell;
    }
    // A date alone does not make a day; a row whose other mapped cells are all null or absent is
    // recorded as skipped.
    if (!anyValue) {
      t.skippedLines.push_back(line);
      continue;
    }
    // With date,high,low,close,volume and volume not a field, a row of four cells passes, since
    // close is the fourth. A row of three fails at column 4. Each mapped column must be there,
    // even one that was not needed.
    for (int f = kDate; f < kFieldCount; ++f) {
      const int col = c.index[static_cast<size_t>(f)];
      if (col >= 0 && static_cast<size_t>(col) >= have)
        throw CsvError(line, col + 1, kFieldNames[static_cast<size_t>(f)],
                       "missing: the line has " + std::to_string(have) + " fields, the " +
                           (named ? "header " : "--columns list ") + std::to_string(c.width));
    }
    t.rows.push_back(row);
  }
  // Cells with "" inside are views into the reader's deque, which would end with this function.
  // Moving the deque hands over its strings without relocating them, so the views stay valid.
  t.unquoted = reader.takeUnquoted();
  // Reached only with --columns, since a header already counts as one record.
  if (records == 0) throw CsvError(1, 0, {}, "the file is empty: a header line and at least one day are needed");
  if (named && records == 1) throw CsvError(c.headerLine, 0, {}, "the header is not followed by any day");
  return t;
}

}  // namespace qv
