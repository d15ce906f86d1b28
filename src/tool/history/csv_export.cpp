// Writing the days of a data file out again: as CSV, or as a shorter data file.
#include "tool/history/csv_export.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>

#include "core/byte_words.h"
#include "core/number_format.h"
#include "tool/csv/csv_error.h"

namespace qv {

namespace {

// The indexes of the days in the stretch, first to last, and what to tell.
struct Chosen {
  size_t first = 0, last = 0;  // days first .. last (inclusive) of the file
  std::vector<std::string> notes, warnings;
};

std::string fallsWarning(size_t first, const CalendarDate& date, size_t falls) {
  return "the dates do not rise at " + dayName(first) + " (" + isoText(date) + ")" +
         (falls > 1 ? " and " + std::to_string(falls - 1) + " more days" : std::string()) +
         "; they are written in the file's order";
}

// `numberText` gives the date number of a day that has no date, as the file holds it.
Chosen choose(const DatePlacement& p, std::span<const WrittenDate> written,
              const std::function<std::string(size_t)>& numberText, const DayStretch& s) {
  Chosen c;
  const size_t size = written.size();
  if (std::string note = placementNote(p, written, dayName); !note.empty())
    (p.doubtfulTurn ? c.warnings : c.notes).push_back(std::move(note));
  if (p.doubtfulTurn)
    c.warnings.push_back("that turn of the century is doubtful: " + disorderText(p, written, dayName, false) +
                         "; if the later date is a slip, correct it (menu 3 of the workstation)");
  if (p.centuries == DatePlacement::Centuries::Unordered) {
    const std::string why = disorderText(p, written, dayName, p.assumedCentury == 2000);
    if (s.any()) throw CsvError(0, 0, {}, "the days cannot be placed in a stretch: " + why);
    c.warnings.push_back("the file is out of order: " + why + "; all of them are taken as the " +
                         std::to_string(p.assumedCentury) + "s");
  }
  // Dates that fall back where the file tells their century (CYYMMDD, or
  // after a turn): the file is out of order there.
  if (p.centuries != DatePlacement::Centuries::Unordered) {
    size_t falls = 0, first = 0;
    const std::optional<CalendarDate>* previous = nullptr;
    for (size_t i = 0; i < size; ++i) {
      if (!p.dates[i]) continue;
      if (previous != nullptr && !(**previous < *p.dates[i]) && falls++ == 0) first = i;
      previous = &p.dates[i];
    }
    if (falls > 0) c.warnings.push_back(fallsWarning(first, *p.dates[first], falls));
  }
  for (size_t i = 0; i < size; ++i) {
    if (p.dates[i]) continue;
    const std::string day = dayName(i) + ": " + numberText(i) + " is no date of 1900-2099";
    if (s.any()) throw CsvError(0, 0, {}, day + ", so it cannot be placed in a stretch");
    c.warnings.push_back(day + "; it is written as it is");
  }
  if (!s.any()) {
    c.last = size - 1;
    return c;
  }
  bool found = false;
  for (size_t i = 0; i < size; ++i) {
    if (!s.holds(*p.dates[i])) continue;
    if (!found) c.first = i;
    c.last = i;
    found = true;
  }
  if (!found)
    throw CsvError(0, 0, {},
                   "no day " + s.text() + ": the file runs from " + isoText(*p.dates.front()) + " to " +
                       isoText(*p.dates.back()));
  // A placed file whose dates rise holds the stretch in one piece.
  for (size_t i = c.first; i <= c.last; ++i)
    if (!s.holds(*p.dates[i]))
      throw CsvError(0, 0, {}, dayName(i) + " (" + isoText(*p.dates[i]) + ") lies outside " + s.text() +
                                   " between days inside it: the file's dates do not rise");
  return c;
}

HistoryOutput outputOf(const DatePlacement& p, Chosen&& c) {
  HistoryOutput out;
  out.days = c.last - c.first + 1;
  out.first = p.dates[c.first];
  out.last = p.dates[c.last];
  out.notes = std::move(c.notes);
  out.warnings = std::move(c.warnings);
  return out;
}

Chosen choose(const HistoryDays& h, const DayStretch& s) {
  return choose(h.placed, h.written, [&h](size_t i) { return valueText(h.file.days[i].date); }, s);
}

constexpr std::string_view kHeader = "date,high,low,close,advances,declines\n";

}  // namespace

HistoryOutput exportCsv(const HistoryDays& h, const DayStretch& stretch) {
  Chosen c = choose(h, stretch);
  const size_t first = c.first, last = c.last;
  HistoryOutput out = outputOf(h.placed, std::move(c));
  // Each line is put together in place, in memory sized once for the
  // longest lines (huge pages for a long history; a page is touched only
  // when a line reaches it): a long history is written at a few
  // instructions a byte.
  FileBytes text = FileBytes::withRoom(kHeader.size() + out.days * kCsvLineMax + kCsvLineRoom);
  char* const start = text.room();
  char* at = std::copy(kHeader.begin(), kHeader.end(), start);
  for (size_t i = first; i <= last; ++i) at += writeCsvLineInto(at, h.placed.dates[i], h.file.days[i]);
  text.keep(static_cast<size_t>(at - start));
  out.bytes = std::move(text);
  return out;
}

namespace {

// A value's text without the blanks around it, as valueText gives it, at
// `at` (kNumberTextMax bytes of room): formatNumber's text written in
// place, then moved over its sign blank.
size_t writeValueText(char* at, float v) {
  size_t n = formatNumberInto(at, v);
  size_t begin = 0;
  while (begin < n && at[begin] == ' ') ++begin;
  while (n > begin && at[n - 1] == ' ') --n;
  if (begin > 0) std::memmove(at, at + begin, n - begin);
  return n - begin;
}

}  // namespace

size_t writeCsvLineInto(char* out, const std::optional<CalendarDate>& date, const DayRow& r) {
  size_t length = date ? writeIsoDateInto(out, *date) : writeValueText(out, r.date);
  for (float v : {r.high, r.low, r.close, r.advances, r.declines}) {
    out[length++] = ',';
    length += writeValueText(out + length, v);
  }
  out[length++] = '\n';
  return length;
}

HistoryOutput sliceDataFile(const HistoryDays& h, const DayStretch& stretch) {
  Chosen c = choose(h, stretch);
  const size_t start = c.first == 0 ? 0 : h.file.dayEnds[c.first - 1];
  const size_t end = h.file.dayEnds[c.last];
  const size_t first = c.first, last = c.last;
  HistoryOutput out = outputOf(h.placed, std::move(c));
  // The days keep their numbers; where those carry no century, the shorter
  // file may place them otherwise than the whole one did (the 2000s days of
  // a history that turns into them, on their own, read as the 1900s).
  const std::vector<WrittenDate> written(h.written.begin() + static_cast<long>(first),
                                         h.written.begin() + static_cast<long>(last) + 1);
  const DatePlacement alone = placeDates(written, false);
  for (size_t i = first; i <= last; ++i) {
    const std::optional<CalendarDate>& was = h.placed.dates[i];
    const std::optional<CalendarDate>& now = alone.dates[i - first];
    if (!was || now == was) continue;
    out.warnings.push_back(dayName(i) + " keeps its number " + valueText(h.file.days[i].date) + ", which the new file alone " +
                           (now ? "reads as " + isoText(*now) : std::string("cannot place")) + ", not " + isoText(*was) +
                           ": read it with --in-2000s, or import the days from a CSV export (export, then import) to "
                           "number them CYYMMDD");
    break;
  }
  std::string bytes;
  bytes.reserve(end - start + 1);
  bytes.assign(h.data.substr(start, end - start));
  bytes += kEndOfDataMark;
  out.bytes = std::move(bytes);
  return out;
}

namespace {

// The written form of a field, as this program writes every one: a blank,
// the value's text and a blank, then CR LF. The text is formatNumber's own
// for the value it reads as when it is a plain decimal of at most seven
// digits and eight characters from .001 up, no leading zero but a lone "0",
// and with a point, no trailing zero and no point last. Such a decimal reads
// as the float nearest to it, less than half a float step away; from .001
// up to 8388608 a step is below 0.98 of a unit of the seventh digit (at most
// 0.977, in 8192-10000), so the nine digits formatNumber rounds from lie
// within half a unit of the decimal and round back to it; from 8388608 on
// every whole number is exact. (Below .001 a step can pass a unit: .000987
// reads as 9.869999E-04.) The value's CSV text is then the field's own bytes.
using byte_words::bytesEqual;
using byte_words::kHighBits;
using byte_words::kOnes;
using byte_words::nonDigits;

// The bytes a field in the written form spans from its blank, at most
// (" -1234.567 \r\n"), and the bytes the copy of its text reads there.
constexpr size_t kFieldSpan = 24;

// The length of the text of the field at f (kFieldSpan bytes readable
// there) when the field has the written form with formatNumber's text,
// else 0; `digitsOnly`: the text must be a whole number without a sign.
size_t writtenTextLength(const char* f, bool digitsOnly) {
  if (f[0] != ' ') return 0;
  const bool negative = f[1] == '-';
  if (negative && digitsOnly) return 0;
  const char* q = f + (negative ? 2 : 1);
  uint64_t w;
  std::memcpy(&w, q, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  const uint64_t point = bytesEqual(w, '.');
  const uint64_t stop = nonDigits(w) & ~point;
  // Eight characters are seven digits and a point ("12345.67").
  const size_t length = stop == 0 ? 8 : static_cast<size_t>(std::countr_zero(stop) >> 3);
  if (length == 0 || std::memcmp(q + length, " \r\n", 3) != 0) return 0;
  const uint64_t points = point & ((stop & (0 - stop)) - 1);  // in the bytes before the first stop
  if (points != 0) {
    if (digitsOnly || (points & (points - 1)) != 0 || q[length - 1] == '0' || q[length - 1] == '.') return 0;
    if (std::memcmp(q, ".000", 4) == 0) return 0;  // below .001
  } else if (length == 8) {
    return 0;
  }
  if (q[0] == '0' && (length > 1 || negative)) return 0;
  return length + (negative ? 1 : 0);
}

// No six-digit date seen yet.
constexpr uint32_t kNoSixDigit = UINT32_MAX;

// The date number of a text of digits.
uint32_t digitsValue(const char* text, size_t length) {
  uint32_t n = 0;
  for (size_t i = 0; i < length; ++i) n = n * 10 + static_cast<uint32_t>(text[i] - '0');
  return n;
}

}  // namespace

std::optional<HistoryOutput> exportDatedFile(std::string_view fileBytes, bool in2000s, const DayStretch& stretch) {
  DataCursor in(fileBytes);
  const std::string_view data = in.data;
  const size_t n = data.size();
  if (n == 0) return std::nullopt;
  // Room for the lines of days of six fields " 0 \r\n", the shortest this
  // program writes (a file of shorter ones goes the general way): each line
  // at most the date, five values with their commas and the line end, and
  // the copies of sixteen bytes need room past the last.
  constexpr size_t kShortestDay = 30, kLongestLine = 10 + 5 * (1 + kNumberTextMax) + 1;
  const size_t room = kHeader.size() + (n / kShortestDay + 2) * kLongestLine;
  FileBytes text = FileBytes::withRoom(room);
  char* const start = text.room();
  char* const roomEnd = start + room - kLongestLine;
  char* at = std::copy(kHeader.begin(), kHeader.end(), start);
  // Each day's date number, kept small (a history of 40,000 days is read
  // in a few milliseconds, and each fresh page of memory costs a fault).
  std::vector<uint32_t> numbers;
  numbers.reserve(n / kShortestDay + 1);
  CenturyRule rule(in2000s);
  bool undated = false;
  uint32_t firstSixDigit = kNoSixDigit;
  auto noteDate = [&](float value) {
    const WrittenDate w = writtenDateOfNumber(value);
    rule.add(w);
    const uint32_t number = w.kind == WrittenDate::Kind::NotADate ? 0 : static_cast<uint32_t>(value);
    numbers.push_back(number);
    if (w.kind == WrittenDate::Kind::NotADate) {
      undated = true;
    } else if (w.kind == WrittenDate::Kind::TwoDigitYear) {
      if (firstSixDigit == kNoSixDigit) firstSixDigit = number;
    }
  };
  std::vector<uint8_t> lineLengths;  // of each day's line, where its date is put later
  lineLengths.reserve(n / kShortestDay + 1);
  // The last fields are looked at in a copy with zeros after the data, which
  // no field reaches.
  char tail[2 * kFieldSpan] = {};
  size_t i = 0;
  while (i < n) {
    if (at > roomEnd) return std::nullopt;
    char* const line = at;
    at += 10;  // the date, once it is placed
    for (int field = 0; field < 6; ++field) {
      const char* f = data.data() + i;
      if (i + kFieldSpan > n) {
        std::memset(tail, 0, sizeof tail);
        std::memcpy(tail, f, n - i);
        f = tail;
      }
      if (const size_t length = writtenTextLength(f, field == 0); length != 0) {
        if (field == 0) {
          noteDate(static_cast<float>(digitsValue(f + 1, length)));
        } else {
          *at = ',';
          std::memcpy(at + 1, f + 1, 16);
          at += 1 + length;
        }
        i += length + 4;
        continue;
      }
      // Any other field is read and written the general way: the reader's
      // own, which ends as it does where the data do.
      in.pos = i;
      const float value = readDayField(in);
      i = in.pos;
      if (field == 0) {
        noteDate(value);
      } else {
        *at = ',';
        at += 1 + writeValueText(at + 1, value);
      }
    }
    *at++ = '\n';
    lineLengths.push_back(static_cast<uint8_t>(at - line));
  }

  // A day without a date has a line of its own length: the general way.
  if (undated || numbers.empty()) return std::nullopt;

  // The whole file, its century rule's finding one that holds no doubt
  // (every date with its century, a single turn into the 2000s, or six-digit
  // dates all of one century and nothing to tell of it): each date is its
  // number put in its century, placed as the lines are finished, with no
  // list of dates kept. Anything else is placed the general way.
  using Centuries = DatePlacement::Centuries;
  DatePlacement finding = rule.finding();
  const bool noteless = finding.centuries != Centuries::Assumed || finding.assumedCentury != 1900 ||
                        firstSixDigit >= 690000;  // from 1969 on
  if (!stretch.any() && noteless && !finding.doubtfulTurn &&
      finding.centuries != Centuries::Unordered) {
    // As YYYYMMDD: a six-digit number's century by the finding, CYYMMDD's by its digit.
    auto fullNumber = [&finding](uint32_t number, size_t day) -> uint32_t {
      if (number >= 1000000) return 19000000 + number;
      const bool in2000s = finding.centuries == Centuries::Turn ? day >= finding.turnIndex
                                                                 : finding.centuries != Centuries::Known &&
                                                                       finding.assumedCentury == 2000;
      return (in2000s ? 20000000 : 19000000) + number;
    };
    auto dateOf = [](uint32_t full) {
      return CalendarDate{static_cast<int>(full / 10000), static_cast<int>(full / 100 % 100),
                          static_cast<int>(full % 100)};
    };
    HistoryOutput out;
    if (finding.centuries == Centuries::Turn) {
      // The note names the last six-digit day before the turn and the turn's
      // own: told from those days alone.
      size_t before = finding.turnIndex;
      while (before > 0 && numbers[--before] >= 1000000) {
      }
      std::vector<WrittenDate> around;
      DatePlacement window = finding;
      window.turnIndex -= before;
      for (size_t day = before; day <= finding.turnIndex; ++day) {
        around.push_back(writtenDateOfNumber(static_cast<float>(numbers[day])));
        window.dates.push_back(dateOf(fullNumber(numbers[day], day)));
      }
      if (std::string note = placementNote(window, around, [before](size_t day) { return dayName(before + day); });
          !note.empty())
        out.notes.push_back(std::move(note));
    }
    size_t falls = 0, firstFall = 0;
    uint32_t previous = 0;
    char* line = start + kHeader.size();
    for (size_t day = 0; day < numbers.size(); ++day) {
      const uint32_t full = fullNumber(numbers[day], day);
      if (full == 19000229) return std::nullopt;  // 000229 in the 1900s: no date
      if (day > 0 && full <= previous && falls++ == 0) firstFall = day;
      previous = full;
      writeIsoDateInto(line, dateOf(full));
      line += lineLengths[day];
    }
    if (falls > 0)
      out.warnings.push_back(fallsWarning(firstFall, dateOf(fullNumber(numbers[firstFall], firstFall)), falls));
    out.days = numbers.size();
    out.first = dateOf(fullNumber(numbers.front(), 0));
    out.last = dateOf(fullNumber(numbers.back(), numbers.size() - 1));
    text.keep(static_cast<size_t>(line - start));
    out.bytes = std::move(text);
    return out;
  }

  std::vector<WrittenDate> written;
  written.reserve(numbers.size());
  for (uint32_t number : numbers) written.push_back(writtenDateOfNumber(static_cast<float>(number)));
  const DatePlacement placed = placeDates(written, in2000s);
  // A six-digit date that is none in its century (000229 in 1900): the general way.
  if (std::any_of(placed.dates.begin(), placed.dates.end(), [](const auto& d) { return !d.has_value(); }))
    return std::nullopt;
  // Every day has its date here, so no date number is ever named.
  Chosen c = choose(placed, written, [](size_t) { return std::string(); }, stretch);
  char* line = start + kHeader.size();
  char* first = line;
  for (size_t day = 0; day <= c.last; ++day) {
    if (day == c.first) first = line;
    writeIsoDateInto(line, *placed.dates[day]);
    line += lineLengths[day];
  }
  // A stretch: its lines moved up to the header.
  const size_t lines = static_cast<size_t>(line - first);
  if (first != start + kHeader.size()) std::memmove(start + kHeader.size(), first, lines);
  text.keep(kHeader.size() + lines);
  HistoryOutput out = outputOf(placed, std::move(c));
  out.bytes = std::move(text);
  return out;
}

HistoryOutput exportDataFile(std::string_view fileBytes, bool in2000s, const DayStretch& stretch) {
  if (std::optional<HistoryOutput> dated = exportDatedFile(fileBytes, in2000s, stretch)) return std::move(*dated);
  return exportCsv(readHistory(fileBytes, in2000s), stretch);
}

}  // namespace qv
