// Reading date cells. Numbers in three parts with the year last (01/10/1986,
// 10.01.1986) are month-first or day-first; a single cell may not tell, but
// a column of daily dates nearly always has a day above 12 somewhere, and
// the form that fits every cell is taken. When both fit, the user is asked.
#include "tool/date_cells.h"

#include <date/date.h>

#include <array>
#include <locale>
#include <optional>
#include <sstream>

#include "tool/csv_error.h"

namespace qv {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Parses `text` whole with a strptime-like format; a time of day may follow.
std::optional<CalendarDate> parseWithFormat(std::string_view text, const std::string& format) {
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
  return realDate(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                  static_cast<int>(static_cast<unsigned>(ymd.day())));
}

// "a/b/yyyy" with one separator kind ("/", "." or "-"), one or two digits
// for a and b.
struct ThreeParts {
  int a = 0, b = 0, year = 0;
  char separator = 0;
};

std::optional<ThreeParts> threeParts(std::string_view t) {
  ThreeParts p;
  size_t i = 0;
  auto number = [&](size_t least, size_t most, int& into) {
    size_t n = 0;
    into = 0;
    while (i < t.size() && isDigit(t[i]) && n < most) into = into * 10 + (t[i++] - '0'), ++n;
    return n >= least;
  };
  if (!number(1, 2, p.a) || i >= t.size()) return std::nullopt;
  p.separator = t[i];
  if (p.separator != '/' && p.separator != '.' && p.separator != '-') return std::nullopt;
  ++i;
  if (!number(1, 2, p.b) || i >= t.size() || t[i] != p.separator) return std::nullopt;
  ++i;
  if (!number(4, 4, p.year) || i != t.size()) return std::nullopt;
  return p;
}

// Month names, in the forms downloads write them; "%b" takes full names too.
constexpr std::array<const char*, 6> kMonthNameForms = {"%b %d, %Y", "%b %d %Y", "%d %b %Y", "%d-%b-%Y", "%d/%b/%Y", "%d %b, %Y"};

bool hasLetter(std::string_view t) {
  for (char c : t)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

[[noreturn]] void notADate(const DateCell& c, const std::string& why) {
  throw CsvError(c.line, c.column, "date", quotedCell(c.text) + " is not a date" + why);
}

}  // namespace

DateColumn readDateColumn(std::span<const DateCell> cells, const std::string& dateFormat) {
  DateColumn out;
  out.dates.resize(cells.size());
  if (!dateFormat.empty()) {
    for (size_t i = 0; i < cells.size(); ++i) {
      out.dates[i] = writtenDateOf(parseWithFormat(cells[i].text, dateFormat));
      if (out.dates[i].kind == WrittenDate::Kind::NotADate)
        notADate(cells[i], " of 1900-2099 in the form --date-format '" + dateFormat + "'");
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
      if (const std::optional<ThreeParts> p = threeParts(t)) {
        dayMonth.push_back(i);
        parts.push_back(*p);
        continue;
      }
      if (hasLetter(t))
        for (const char* form : kMonthNameForms)
          if ((w = writtenDateOf(parseWithFormat(cells[i].text, form))).kind != WrittenDate::Kind::NotADate) break;
    }
    if (w.kind == WrittenDate::Kind::NotADate)
      notADate(cells[i],
               " of 1900-2099 in a form read without help (YYYY-MM-DD, YYYYMMDD, YYMMDD, Jan 10, 1986, "
               "01/10/1986); --date-format gives its form (for example --date-format '%d %B %Y')");
    out.dates[i] = w;
  }
  if (dayMonth.empty()) return out;

  bool monthFirst = true, dayFirst = true;
  for (const ThreeParts& p : parts) {
    monthFirst = monthFirst && realDate(p.year, p.a, p.b).has_value();
    dayFirst = dayFirst && realDate(p.year, p.b, p.a).has_value();
  }
  const char sep = parts.front().separator;
  const std::string s(1, sep);
  if (monthFirst && dayFirst)
    throw CsvError(cells[dayMonth.front()].line, cells[dayMonth.front()].column, "date",
                   quotedCell(cells[dayMonth.front()].text) +
                       " may be month first or day first, and every date of the file fits both: give "
                       "--date-format '%m" + s + "%d" + s + "%Y' or --date-format '%d" + s + "%m" + s + "%Y'");
  if (!monthFirst && !dayFirst) {
    // Name the first cell that neither reading takes.
    for (size_t k = 0; k < parts.size(); ++k) {
      const ThreeParts& p = parts[k];
      if (!realDate(p.year, p.a, p.b) && !realDate(p.year, p.b, p.a))
        notADate(cells[dayMonth[k]], " of 1900-2099, month first or day first");
    }
    for (size_t k = 0; k < parts.size(); ++k)
      if (!realDate(parts[k].year, parts[k].a, parts[k].b))
        throw CsvError(cells[dayMonth[k]].line, cells[dayMonth[k]].column, "date",
                       quotedCell(cells[dayMonth[k]].text) + " can only be day first, but other dates of the file only "
                       "month first; --date-format gives the form");
  }
  for (size_t k = 0; k < parts.size(); ++k) {
    const ThreeParts& p = parts[k];
    out.dates[dayMonth[k]] = writtenDateOf(monthFirst ? realDate(p.year, p.a, p.b) : realDate(p.year, p.b, p.a));
  }
  out.readAs = monthFirst ? "month" + s + "day" + s + "year" : "day" + s + "month" + s + "year";
  return out;
}

}  // namespace qv
