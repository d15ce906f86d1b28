// The one-pass reading of plain CSV rows against the table of cells it
// stands in for: over many generated downloads, plain ones and ones with
// every kind of oddity mixed in, both readings give the same days, notes
// and warnings, or the same error; and every plain download is read in the
// one pass.
#include "tool/csv/plain_csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tool/csv/csv_error.h"
#include "tool/csv/csv_import.h"

namespace qv {
namespace {

// Everything an import gives, as one comparable text.
template <class Import>
std::string outcome(Import&& import) {
  // Both readings pass through here, so an import that throws gives a text to compare as well.
  try {
    const CsvImport r = import();
    std::string s;
    for (const ImportedDay& d : r.days) {
      s += isoText(d.date) + " " + std::to_string(d.line) + " " + std::to_string(d.breadthLine) + " ";
      // The row goes in as raw bytes, so the readings must agree bit for bit: 0 and -0 count as
      // different, where a comparison of floats would take them as equal.
      s.append(reinterpret_cast<const char*>(&d.row), sizeof d.row);
      s += "\n";
    }
    for (const ImportMessage& m : r.notes) s += "note " + std::to_string(m.file) + " " + m.text + "\n";
    for (const ImportMessage& m : r.warnings) s += "warning " + std::to_string(m.file) + " " + m.text + "\n";
    return s;
  } catch (const CsvError& e) {
    return "error " + std::to_string(e.file()) + " " + std::to_string(e.line()) + " " + std::to_string(e.column()) +
           " " + e.what();
  }
}

// Goes one day at a time: the next day of the month if realDate takes it, else the first of the
// next month, else 1 January. From 1999-12-31 by 1, day 32 is refused and month 12 is the last,
// which gives 2000-01-01. With days at zero or less, d comes back unchanged.
CalendarDate nextDay(CalendarDate d, int days) {
  while (days-- > 0) {
    if (realDate(d.year, d.month, d.day + 1)) ++d.day;
    else if (d.month < 12) d = {d.year, d.month + 1, 1};
    else d = {d.year + 1, 1, 1};
  }
  return d;
}

struct Download {
  std::string csv;
  std::string breadth;  // empty: none
  CsvImportOptions options;
  bool plain = true;  // made without any oddity: the one pass must read it
  char separator = ',';
};

// Every choice draws from the one generator in random_, so the seed fixes the whole series, and
// adding or moving a draw changes all that follows it. make() sets odd_ anew for each download;
// oddCell and oddLine read it and clear the plain flag when they change something.
class DownloadMaker {
 public:
  explicit DownloadMaker(unsigned seed) : random_(seed) {}

  Download make() {
    Download d;
    odd_ = 0.0;
    // At 0.01 a download can still come out without any odd cell or line, so plain is cleared
    // where an oddity is made and not here.
    if (chance(0.5)) odd_ = pick({0.01, 0.05, 0.2});  // how often a cell or line is odd
    // The second draw splits the remaining 30 percent: about 15 percent semicolons and 15 percent
    // tabs.
    const char sep = chance(0.7) ? ',' : chance(0.5) ? ';' : '\t';
    d.separator = sep;
    const bool comma = (sep == ';' && chance(0.6)) || chance(0.05);  // a decimal comma, also beside comma separators
    d.options.decimalComma = comma;
    if (comma && sep == ',') d.plain = false;  // its decimal commas split cells
    if (chance(0.1)) d.options.layout.separator = sep;
    // The repeated zeros give the ISO form three downloads in ten; the numbers are the cases of
    // dateText.
    const int dateForm = static_cast<int>(pick({0, 0, 0, 1, 2, 3, 4, 5, 6, 7}));
    if (dateForm >= 4) d.plain = false;  // six-digit, month-first, times and --date-format dates are the general reading's
    if (dateForm == 7) d.options.dateFormat = "%d.%m.%Y";
    const bool breadthFile = chance(0.1);
    const bool breadthColumns = !breadthFile && chance(0.9);
    // With a breadth file this is set whatever the draw gives. With neither file nor columns, one
    // in five leaves it off, so that both readings meet missing breadth columns.
    if (!breadthColumns) d.options.noBreadth = chance(0.8) || breadthFile;

    std::vector<std::string> names = {"Date", "High", "Low", "Close"};
    if (breadthColumns) names.insert(names.end(), {"Advances", "Declines"});
    for (const char* extra : {"Open", "Volume", "Adj Close"})
      if (chance(0.3)) names.push_back(extra);
    // The shuffle starts after the first name, so Date stays in the first column.
    if (chance(0.3)) std::shuffle(names.begin() + 1, names.end(), random_);
    if (chance(0.05)) {
      std::replace(names.begin(), names.end(), std::string("Close"), std::string("Price"));
      d.options.layout.columnHeaders[kClose] = "price";
    }
    const bool headerFree = chance(0.1);
    // Without a header line the layout has to list the columns, in the same shuffled order as the
    // cells; Adj Close goes in as "-" instead of by name.
    if (headerFree)
      for (const std::string& n : names) d.options.layout.columns.push_back(n == "Adj Close" ? "-" : n);
    d.options.sort = chance(0.1);
    d.options.strict = chance(0.1);
    d.options.century = chance(0.2);
    d.options.in2000s = chance(0.05);

    const std::string eol = chance(0.5) ? "\r\n" : "\n";
    // A UTF-8 byte-order mark, which in a download without a header stands directly before the
    // first date.
    if (chance(0.1)) d.csv += "\xEF\xBB\xBF";
    if (!headerFree) d.csv += joined(names, sep) + eol;
    // Starts on the first of a month from 1900 to 2094. At most 29 rows of up to 4 days each add
    // 116 days, so the dates end in 2095 at the latest.
    CalendarDate date{static_cast<int>(1900 + random_() % 195), static_cast<int>(1 + random_() % 12), 1};
    const int rows = static_cast<int>(random_() % 30);
    std::vector<std::string> lines;
    std::vector<CalendarDate> dates;
    for (int i = 0; i < rows; ++i) {
      // Steps of at least one day keep the dates rising without duplicates, which a plain download
      // needs.
      date = nextDay(date, 1 + static_cast<int>(random_() % 4));
      if (date.year > 2099) break;
      dates.push_back(date);
      std::vector<std::string> cells;
      // The price taken off high is scaled to at most 50, so a small high can give a negative low:
      // 10.01 less 50 is -39.99. Minus signs therefore occur in plain downloads too.
      const float high = price(), low = high - price() * 0.01f, close = low + (high - low) * 0.5f;
      for (const std::string& n : names) {
        std::string cell;
        if (n == "Date") cell = dateText(date, dateForm);
        else if (n == "High") cell = number(high, comma);
        else if (n == "Low") cell = number(low, comma);
        else if (n == "Close" || n == "Price") cell = number(close, comma);
        else if (n == "Advances" || n == "Declines") cell = std::to_string(random_() % 2000);
        else cell = number(price(), comma);
        // Cells are changed before they are joined and the line after, so one row can carry both
        // kinds of oddity.
        cells.push_back(oddCell(std::move(cell), sep, d.plain));
      }
      lines.push_back(oddLine(joined(cells, sep), sep, d.plain));
    }
    // The test of odd_ keeps half of the downloads in date order. Reversing fewer than two lines
    // changes nothing but still clears plain, which only leaves that download out of the one-pass
    // count.
    if (odd_ > 0.0 && chance(0.1)) {
      std::reverse(lines.begin(), lines.end());
      d.plain = false;
    }
    if (odd_ > 0.0 && lines.size() > 2 && chance(0.1)) {
      std::swap(lines[1], lines[2]);
      d.plain = false;
    }
    for (const std::string& l : lines) d.csv += l + eol;
    // A download without header and rows can be empty, and the size test keeps the unsigned
    // subtraction from wrapping round.
    if (chance(0.3) && d.csv.size() >= eol.size()) d.csv.resize(d.csv.size() - eol.size());  // no line end at the end
    if (chance(0.1) && !dates.empty()) {
      d.options.stretch.from = dates[random_() % dates.size()];
      // The end is 0 to 19 days after the start, so it is never before it, and it may fall on a
      // day that has no row.
      if (chance(0.5)) d.options.stretch.to = nextDay(*d.options.stretch.from, static_cast<int>(random_() % 20));
    }
    // The breadth file has its own commas, ISO dates and bare line feeds, whatever the main text
    // uses. About one day in twenty is left out, so the readings also meet days without breadth.
    if (breadthFile) {
      d.breadth = "Date,Adv,Decl\n";
      for (const CalendarDate& b : dates)
        if (!chance(0.05)) d.breadth += isoText(b) + "," + std::to_string(random_() % 900) + "," + std::to_string(random_() % 900) + "\n";
    }
    return d;
  }

 private:
  // The draw is below 1.0, so a chance of 0.0 never comes true; oddCell and oddLine rely on that
  // when odd_ is zero.
  bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p; }
  // The list must not be empty, since its size is the divisor.
  double pick(std::initializer_list<double> v) { return *(v.begin() + random_() % v.size()); }

  float price() { return static_cast<float>(random_() % 500000) / 100.0f + 0.01f; }

  // Each call draws its own zero to three decimals: 1234.56 with one decimal and a decimal comma
  // becomes "1234,6". As the cells of a row are rounded apart, a high of 10.4 can be written "10"
  // beside a close of "10.3".
  std::string number(float v, bool comma) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(random_() % 4), static_cast<double>(v));
    std::string s = buf;
    if (comma) std::replace(s.begin(), s.end(), '.', ',');
    return s;
  }

  std::string dateText(const CalendarDate& d, int form) {
    char buf[40];
    switch (form) {
      case 0: std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day); break;
      case 1: std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day); break;
      case 2: std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day); break;
      // The century digit comes first: 2001-01-03 gives 1010103 and 1986-01-10 gives 0860110.
      case 3: std::snprintf(buf, sizeof buf, "%d%02d%02d%02d", (d.year - 1900) / 100, d.year % 100, d.month, d.day); break;
      case 4: std::snprintf(buf, sizeof buf, "%02d%02d%02d", d.year % 100, d.month, d.day); break;
      case 5: std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.month, d.day, d.year); break;
      case 6: std::snprintf(buf, sizeof buf, "%04d-%02d-%02d 16:00:00", d.year, d.month, d.day); break;
      default: std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year); break;
    }
    return buf;
  }

  // Some changes keep the value, as quotes around it do, and others spoil it, as a leading x does.
  // Either is fine for the comparison, which asks only that both readings agree.
  std::string oddCell(std::string cell, char sep, bool& plain) {
    if (!chance(odd_)) return cell;
    plain = false;
    switch (random_() % 9) {
      case 0: return "";
      case 1: return chance(0.5) ? "null" : "N/A";
      case 2: return " " + cell + (chance(0.5) ? " " : "");
      case 3: return "\"" + cell + "\"";
      case 4: return "x" + cell;
      case 5: return "-" + cell;
      case 6: return sep == ',' ? "\"1,234.5\"" : "1 234";
      case 7: return cell + "e1";
      default: return "0" + cell;
    }
  }

  std::string oddLine(std::string line, char sep, bool& plain) {
    if (!chance(odd_)) return line;
    plain = false;
    switch (random_() % 8) {
      case 7: {
        // A quoted cell holding the separator, the last cell dropped: as
        // many separators as a plain line, but not the same columns.
        const size_t from = line.find(sep), to = from == std::string::npos ? from : line.find(sep, from + 1);
        if (to == std::string::npos) return line;
        // With commas, 2000-01-03,3,1,2 becomes 2000-01-03,"1,5",1,2 here and loses its last cell
        // below: still three commas, but only three cells.
        line = line.substr(0, from + 1) + "\"1" + sep + "5\"" + line.substr(to);
        return line.substr(0, line.rfind(sep));
      }
      case 0: return line + sep;
      case 1: return line + sep + "7";
      case 2: return line.substr(0, line.rfind(sep));
      case 3: return "\n" + line;
      case 4: return "  \n" + line;
      case 5: return line + "\r";
      // This takes the place of the day's line, so the day itself is lost.
      default: return std::string(4, sep) + "null";
    }
  }

  // Cells are not quoted here, so a decimal comma beside comma separators splits its cell in two.
  static std::string joined(const std::vector<std::string>& cells, char sep) {
    std::string s;
    for (size_t i = 0; i < cells.size(); ++i) s += (i > 0 ? std::string(1, sep) : "") + cells[i];
    return s;
  }

  std::mt19937 random_;
  double odd_ = 0.0;
};

TEST(PlainCsvRows, GiveWhatTheTableOfCellsGives) {
  // Made by hand: a quote that moves the columns after it, where the
  // cells it splits are not read; blanks and line ends the table trims.
  CsvImportOptions noBreadth;
  // None of these texts has breadth columns; without this option each would end in the same header
  // error and its rows would go uncompared.
  noBreadth.noBreadth = true;
  for (const std::string& csv : {
           std::string("Date,Open,Volume,High,Low,Close\n1986-01-10,\"1,5\",3,1,2\n"),
           std::string("Date,High,Low,Close,Open\n1986-01-10,3,1,2,\"x\n"),
           std::string("Date,High,Low,Close\n1986-01-10,3,1,2\r1986-01-13,3,1,2\n"),
           std::string("Date,High,Low,Close\n1986-01-10,3,1,2\n \t\n1986-01-13,3,1,2 \n"),
       })
    EXPECT_EQ(outcome([&] { return importCsv(csv, noBreadth); }),
              outcome([&] { return importCsvThroughTable(csv, noBreadth); }))
        << csv;

  DownloadMaker maker(20240611);
  int plainRead = 0, plainMade = 0;
  for (int i = 0; i < 20000; ++i) {
    const Download d = maker.make();
    // The view points into d.breadth, so d has to live until both imports are done.
    const auto breadth = d.breadth.empty() ? std::nullopt : std::optional<std::string_view>(d.breadth);
    const std::string fast = outcome([&] { return importCsv(d.csv, d.options, breadth); });
    const std::string table = outcome([&] { return importCsvThroughTable(d.csv, d.options, breadth); });
    ASSERT_EQ(fast, table) << "download " << i << ":\n" << d.csv;

    // A plain download with days and without --date-format is read in one pass.
    if (!d.plain || !d.options.dateFormat.empty()) continue;
    // Equal outcomes do not tell which reading importCsv used, so the columns are found again here
    // and readPlainRows is called directly.
    const std::optional<CsvColumns> columns = findCsvColumns(d.csv, d.options.layout, {true, true, true, true, false, false});
    // (A file without names whose first line holds as many commas as
    // semicolons is read with the first of them, as it would be.)
    if (!columns || columns->table.separator != d.separator ||
        columns->rows.find_first_not_of("\r\n") == std::string_view::npos)
      continue;
    ++plainMade;
    std::array<bool, kFieldCount> values{};
    // The date is not among the values, so the loop starts at kHigh; a breadth column the download
    // lacks stays false.
    for (int f = kHigh; f < kFieldCount; ++f) values[static_cast<size_t>(f)] = columns->table.has(static_cast<Field>(f));
    if (readPlainRows(*columns, values, d.options.decimalComma)) ++plainRead;
    else ADD_FAILURE() << "download " << i << " is plain but was not read in one pass:\n" << d.csv;
  }
  // Without this floor, a generator that no longer made plain downloads would pass the next check
  // with 0 equal to 0.
  EXPECT_GT(plainMade, 5000) << "the generated downloads should be plain often enough to check the one pass";
  EXPECT_EQ(plainRead, plainMade);
}

// Long downloads (sixty thousand days, as the benchmark's): line ends,
// blank lines, and faults anywhere from the first quarter to the last days
// give what the table of cells gives.
TEST(PlainCsvRows, LongDownloadsGiveWhatTheTableOfCellsGives) {
  std::mt19937 random(1987);
  const int rows = 60000;
  // A blankEvery of 0 adds no blank lines; 97 adds one after rows 0, 97, 194 and so on. Sixty
  // thousand daily steps from 1900 end in 2064, within the years a date may have.
  auto longDownload = [&](const std::string& eol, int blankEvery) {
    std::string csv = "Date,Open,High,Low,Close,Volume,Advances,Declines" + eol;
    CalendarDate date{1900, 1, 1};
    char line[160];
    for (int i = 0; i < rows; ++i) {
      date = nextDay(date, 1);
      const int k = static_cast<int>(random() % 5000);
      std::snprintf(line, sizeof line, "%04d-%02d-%02d,%d.5,%d.75,%d.25,%d.5,%u,%u,%u", date.year, date.month, date.day, k,
                    k + 2, k, k + 1, static_cast<unsigned>(random()), static_cast<unsigned>(random() % 900),
                    static_cast<unsigned>(random() % 900));
      csv += line + eol;
      if (blankEvery > 0 && i % blankEvery == 0) csv += eol;
    }
    return csv;
  };
  CsvImportOptions o;
  // The days run past 1999, and without the century their numbers would fall from 991231 to 101.
  o.century = true;
  const auto same = [&](const std::string& csv, const char* what) {
    const std::string fast = outcome([&] { return importCsv(csv, o); });
    // Comparing inside EXPECT_TRUE keeps a failure from printing both outcomes, each of sixty
    // thousand days.
    EXPECT_TRUE(fast == outcome([&] { return importCsvThroughTable(csv, o); })) << what;
    return fast;
  };
  const std::string plain = longDownload("\n", 0);
  // Two equal errors would also count as the same, so the faultless download must be shown to
  // import.
  EXPECT_EQ(same(plain, "plain").find("error"), std::string::npos);
  same(longDownload("\r\n", 97), "CR LF and blank lines");
  // A fault at each quarter of the file.
  for (double at : {0.25, 0.5, 0.75, 0.999}) {
    // The start of the first whole line after that share of the bytes. Even at 0.999 dozens of
    // lines follow, so the searches below find their line ends.
    const size_t line = plain.find('\n', static_cast<size_t>(static_cast<double>(plain.size()) * at)) + 1;
    const size_t next = plain.find('\n', line) + 1;
    std::string swapped = plain.substr(0, line) + plain.substr(next, plain.find('\n', next) + 1 - next) +
                          plain.substr(line, next - line) + plain.substr(plain.find('\n', next) + 1);
    same(swapped, "two days in the wrong order");
    std::string quoted = plain;
    // The text has no other quote, so this one opens before the date and is never closed.
    quoted.insert(line, "\"");
    same(quoted, "a quote");
    std::string earlier = plain;
    earlier.replace(line, 4, "1899");
    same(earlier, "a date before the ones above it");
  }
}

}  // namespace
}  // namespace qv
