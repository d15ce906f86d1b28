// Reading date cells. Numbers in three parts with the year last (01/10/1986,
// 10.01.1986) are month-first or day-first; a single cell may not tell, but
// a column of daily dates nearly always has a day above 12 somewhere, and
// the form that fits every cell is taken. When both fit, the user is asked.
// date::parse keeps a seconds field that the date-only forms never set;
// optimising compilers then see it as maybe used uninitialised inside
// <chrono> (a false alarm), so the warning is off for this file alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "tool/csv/date_cells.h"

#include <date/date.h>

#include <algorithm>
#include <array>
#include <locale>
#include <optional>
#include <sstream>

#include "tool/csv/csv_error.h"

namespace qv {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A day of any year, as date::parse reads it.
struct AnyYearDate {
  int year = 0, month = 0, day = 0;
};

bool realInSomeYear(int y, int m, int d) {
  return date::year_month_day{date::year{y}, date::month{static_cast<unsigned>(m)}, date::day{static_cast<unsigned>(d)}}.ok() &&
         m >= 1 && m <= 12 && d >= 1;
}

bool outsideYears(int year) { return year < kFirstYear || year > kLastYear; }

// Parses `text` whole with a strptime-like format; a time of day may follow.
std::optional<AnyYearDate> parseAnyYear(std::string_view text, const std::string& format) {
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  date::year_month_day ymd{};
  in >> date::parse(format, ymd);
  if (in.fail() || !ymd.ok()) return std::nullopt;
  std::string rest;
  std::getline(in, rest);
  std::string_view r = rest;
  while (!r.empty() && r.front() == ' ') r.remove_prefix(1);
  if (!r.empty() && r.front() == 'T') r.remove_prefix(1);
  if (!r.empty() && !isTimeOfDay(r)) return std::nullopt;
  return AnyYearDate{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                     static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::optional<CalendarDate> parseWithFormat(std::string_view text, const std::string& format) {
  const std::optional<AnyYearDate> d = parseAnyYear(text, format);
  if (!d) return std::nullopt;
  return realDate(d->year, d->month, d->day);
}

// "a/b/yyyy" or "a/b/yy" with one separator kind ("/", "." or "-"), one or
// two digits for a and b.
struct ThreeParts {
  int a = 0, b = 0, year = 0;
  bool shortYear = false;  // two digits: no century
  char separator = 0;
};

std::optional<ThreeParts> threeParts(std::string_view t) {
  ThreeParts p;
  size_t i = 0;
  auto number = [&](size_t least, size_t most, int& into) {
    size_t n = 0;
    into = 0;
    while (i < t.size() && isDigit(t[i]) && n < most) into = into * 10 + (t[i++] - '0'), ++n;
    return n >= least ? n : 0;
  };
  if (!number(1, 2, p.a) || i >= t.size()) return std::nullopt;
  p.separator = t[i];
  if (p.separator != '/' && p.separator != '.' && p.separator != '-') return std::nullopt;
  ++i;
  if (!number(1, 2, p.b) || i >= t.size() || t[i] != p.separator) return std::nullopt;
  ++i;
  const size_t yearDigits = number(2, 4, p.year);
  if ((yearDigits != 2 && yearDigits != 4) || i != t.size()) return std::nullopt;
  p.shortYear = yearDigits == 2;
  return p;
}

// The date month `m`, day `d` of the parts' year, as written.
WrittenDate partsDate(const ThreeParts& p, int m, int d) {
  return p.shortYear ? twoDigitYearDate(p.year, m, d) : writtenDateOf(realDate(p.year, m, d));
}
bool fits(const ThreeParts& p, int m, int d) { return partsDate(p, m, d).kind != WrittenDate::Kind::NotADate; }

// Month names, in the forms downloads write them; "%b" takes full names too.
constexpr std::array<const char*, 6> kMonthNameForms = {"%b %d, %Y", "%b %d %Y", "%d %b %Y", "%d-%b-%Y", "%d/%b/%Y", "%d %b, %Y"};

// The same with a two-digit year ("10-Jan-87"), whose century the order of the
// column tells, as for six-digit dates.
constexpr std::array<const char*, 6> kShortYearMonthNameForms = {"%b %d, %y", "%b %d %y", "%d %b %y", "%d-%b-%y", "%d/%b/%y", "%d %b, %y"};

WrittenDate monthNameDate(std::string_view cell) {
  for (const char* form : kMonthNameForms)
    if (const WrittenDate w = writtenDateOf(parseWithFormat(cell, form)); w.kind != WrittenDate::Kind::NotADate) return w;
  for (size_t i = 0; i < kShortYearMonthNameForms.size(); ++i) {
    // %Y takes "87" as the year 87; only then is the year two digits.
    const std::optional<AnyYearDate> longForm = parseAnyYear(cell, kMonthNameForms[i]);
    if (!longForm || longForm->year >= 100) continue;
    if (const std::optional<AnyYearDate> d = parseAnyYear(cell, kShortYearMonthNameForms[i]))
      return twoDigitYearDate(d->year % 100, d->month, d->day);
  }
  return {};
}

bool hasLetter(std::string_view t) {
  for (char c : t)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

int digitsValue(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// The year of a real date outside 1900-2099 that the cell names in a form
// read without help (or in `dateFormat`); nullopt for any other cell.
std::optional<int> yearOutside(std::string_view cell, const std::string& dateFormat) {
  const auto outside = [](int y, int m, int d) -> std::optional<int> {
    // A year below 1000 is a two-digit year that %Y took, not a year of the first millennium.
    if (y >= 1000 && outsideYears(y) && realInSomeYear(y, m, d)) return y;
    return std::nullopt;
  };
  if (!dateFormat.empty()) {
    const std::optional<AnyYearDate> d = parseAnyYear(cell, dateFormat);
    return d ? outside(d->year, d->month, d->day) : std::nullopt;
  }
  const std::string_view t = withoutTimeOfDay(cell);
  const bool digits8 = t.size() == 8 && std::all_of(t.begin(), t.end(), isDigit);
  if (digits8) return outside(digitsValue(t.substr(0, 4)), digitsValue(t.substr(4, 2)), digitsValue(t.substr(6, 2)));
  if (t.size() >= 8 && t.size() <= 10 && std::all_of(t.begin(), t.begin() + 4, isDigit) &&
      (t[4] == '-' || t[4] == '/' || t[4] == '.')) {
    const size_t second = t.find(t[4], 5);
    if (second == std::string_view::npos) return std::nullopt;
    const std::string_view m = t.substr(5, second - 5), d = t.substr(second + 1);
    if (m.empty() || m.size() > 2 || d.empty() || d.size() > 2 || !std::all_of(m.begin(), m.end(), isDigit) ||
        !std::all_of(d.begin(), d.end(), isDigit))
      return std::nullopt;
    return outside(digitsValue(t.substr(0, 4)), digitsValue(m), digitsValue(d));
  }
  if (const std::optional<ThreeParts> p = threeParts(t); p && !p->shortYear) {
    if (std::optional<int> y = outside(p->year, p->a, p->b)) return y;
    return outside(p->year, p->b, p->a);
  }
  if (hasLetter(t))
    for (const char* form : kMonthNameForms)
      if (const std::optional<AnyYearDate> d = parseAnyYear(cell, form)) return outside(d->year, d->month, d->day);
  return std::nullopt;
}

// Forms of dates seen in downloads that are not read without help, in the
// order they are offered: day first where dots separate, month first where
// slashes do.
constexpr std::array<const char*, 33> kHintForms = {
    "%d.%m.%Y", "%d.%m.%y", "%m/%d/%Y", "%d/%m/%Y",  "%m/%d/%y",   "%d/%m/%y",    "%m-%d-%Y",     "%d-%m-%Y",
    "%m-%d-%y", "%d-%m-%y", "%d-%b-%y", "%d %b %y",  "%b %d, %y",  "%b %d %y",    "%d/%b/%y",     "%b-%d-%Y",
    "%b-%d-%y", "%d. %b %Y", "%d.%b.%Y", "%d.%b %Y", "%Y-%b-%d",   "%Y.%m.%d",    "%Y/%m/%d",     "%d%m%Y",
    "%m%d%Y",   "%d %B %Y", "%B %d, %Y", "%B %d %Y", "%a, %d %b %Y", "%a %b %d %Y", "%A, %B %d, %Y", "%a, %b %d, %Y", "%A %d %B %Y"};

// A --date-format for the message about cell `at`: one that reads the
// column's first date and that cell, else one that reads the first date.
std::string formatHint(std::span<const DateCell> cells, size_t at) {
  const std::string_view first = cells.front().text;
  const char* readsFirst = nullptr;
  for (const char* form : kHintForms) {
    if (!parseWithFormat(first, form)) continue;
    if (parseWithFormat(cells[at].text, form))
      return ": --date-format '" + std::string(form) + "' reads the first date, " + quotedCell(first);
    if (readsFirst == nullptr) readsFirst = form;
  }
  if (readsFirst != nullptr)
    return ": --date-format '" + std::string(readsFirst) + "' reads the first date, " + quotedCell(first);
  return " (%Y year, %m month, %d day, %b month name, %y two-digit year)";
}

[[noreturn]] void notADate(const DateCell& c, const std::string& why) {
  throw CsvError(c.line, c.column, "date", quotedCell(c.text) + " is not a date" + why);
}

// A cell outside 1900-2099: left out where the stretch asks, else refused
// with the option that leaves it out. False for any other cell.
bool leftOutside(const DateCell& c, const std::string& dateFormat, OutsideYears skip) {
  const std::optional<int> year = yearOutside(c.text, dateFormat);
  if (!year) return false;
  const bool before = *year < kFirstYear;
  if (before ? skip.before : skip.after) return true;
  throw CsvError(c.line, c.column, "date",
                 quotedCell(c.text) + " is a date of " + std::to_string(*year) +
                     ": the data file numbers the days of 1900-2099 only; " +
                     (before ? "--from 1900-01-01 leaves out the earlier rows" : "--to 2099-12-31 leaves out the later rows"));
}

}  // namespace

DateColumn readDateColumn(std::span<const DateCell> cells, const std::string& dateFormat, OutsideYears skip,
                          const char* option) {
  DateColumn out;
  out.dates.resize(cells.size());
  if (!dateFormat.empty()) {
    for (size_t i = 0; i < cells.size(); ++i) {
      out.dates[i] = writtenDateOf(parseWithFormat(cells[i].text, dateFormat));
      if (out.dates[i].kind != WrittenDate::Kind::NotADate) continue;
      if (leftOutside(cells[i], dateFormat, skip)) {
        out.outside.push_back(i);
        continue;
      }
      std::string hint = formatHint(cells, i);
      // A hint of the form given, or of none, says nothing new.
      if (hint.find("'" + dateFormat + "'") != std::string::npos || hint.starts_with(" (")) hint.clear();
      if (writtenDateOfText(withoutTimeOfDay(cells.front().text)).kind != WrittenDate::Kind::NotADate)
        hint = "; the file's first date, " + quotedCell(cells.front().text) + ", is read without --date-format";
      notADate(cells[i], " of 1900-2099 in the form " + std::string(option) + " '" + dateFormat + "'" + hint);
    }
    return out;
  }

  // Day-month cells wait until the whole column is seen.
  std::vector<size_t> dayMonth;
  std::vector<ThreeParts> parts;
  for (size_t i = 0; i < cells.size(); ++i) {
    const std::string_view t = withoutTimeOfDay(cells[i].text);
    WrittenDate w = writtenDateOfText(t);
    if (w.kind == WrittenDate::Kind::NotADate) {
      if (const std::optional<ThreeParts> p = threeParts(t); p && (p->shortYear || !outsideYears(p->year))) {
        dayMonth.push_back(i);
        parts.push_back(*p);
        continue;
      }
      if (hasLetter(t)) w = monthNameDate(cells[i].text);
    }
    if (w.kind == WrittenDate::Kind::NotADate) {
      if (leftOutside(cells[i], dateFormat, skip)) {
        out.outside.push_back(i);
        continue;
      }
      notADate(cells[i],
               " of 1900-2099 in a form read without help (YYYY-MM-DD, YYYYMMDD, YYMMDD, Jan 10, 1986, "
               "01/10/1986, 01/10/86, 10-Jan-86); --date-format gives its form" + formatHint(cells, i));
    }
    out.dates[i] = w;
  }
  if (dayMonth.empty()) return out;

  bool monthFirst = true, dayFirst = true;
  for (const ThreeParts& p : parts) {
    monthFirst = monthFirst && fits(p, p.a, p.b);
    dayFirst = dayFirst && fits(p, p.b, p.a);
  }
  const char sep = parts.front().separator;
  const std::string s(1, sep);
  const std::string y = parts.front().shortYear ? "%y" : "%Y";
  if (monthFirst && dayFirst)
    throw CsvError(cells[dayMonth.front()].line, cells[dayMonth.front()].column, "date",
                   quotedCell(cells[dayMonth.front()].text) +
                       " may be month first or day first, and every date of the file fits both: give "
                       "--date-format '%m" + s + "%d" + s + y + "' or --date-format '%d" + s + "%m" + s + y + "'");
  if (!monthFirst && !dayFirst) {
    // Name the first cell that neither reading takes.
    for (size_t k = 0; k < parts.size(); ++k) {
      const ThreeParts& p = parts[k];
      if (!fits(p, p.a, p.b) && !fits(p, p.b, p.a))
        notADate(cells[dayMonth[k]], " of 1900-2099, month first or day first");
    }
    for (size_t k = 0; k < parts.size(); ++k)
      if (!fits(parts[k], parts[k].a, parts[k].b))
        throw CsvError(cells[dayMonth[k]].line, cells[dayMonth[k]].column, "date",
                       quotedCell(cells[dayMonth[k]].text) + " can only be day first, but other dates of the file only "
                       "month first; --date-format gives the form");
  }
  for (size_t k = 0; k < parts.size(); ++k) {
    const ThreeParts& p = parts[k];
    out.dates[dayMonth[k]] = monthFirst ? partsDate(p, p.a, p.b) : partsDate(p, p.b, p.a);
  }
  out.readAs = monthFirst ? "month" + s + "day" + s + "year" : "day" + s + "month" + s + "year";
  return out;
}

}  // namespace qv
