// Writing the days of a data file out again: as CSV, or as a shorter data file.
#include "tool/history/csv_export.h"

#include <algorithm>
#include <cstring>

#include "core/number_format.h"
#include "tool/csv/csv_error.h"

namespace qv {

namespace {

// The indexes of the days in the stretch, first to last, and what to tell.
struct Chosen {
  size_t first = 0, last = 0;  // days first .. last (inclusive) of the file
  std::vector<std::string> notes, warnings;
};

Chosen choose(const HistoryDays& h, const DayStretch& s) {
  Chosen c;
  const DatePlacement& p = h.placed;
  if (std::string note = placementNote(p, h.written, dayName); !note.empty())
    (p.doubtfulTurn ? c.warnings : c.notes).push_back(std::move(note));
  if (p.doubtfulTurn)
    c.warnings.push_back("that turn of the century is doubtful: " + disorderText(p, h.written, dayName, false) +
                         "; if the later date is a slip, correct it (menu 3 of the workstation)");
  if (p.centuries == DatePlacement::Centuries::Unordered) {
    const std::string why = disorderText(p, h.written, dayName, p.assumedCentury == 2000);
    if (s.any()) throw CsvError(0, 0, {}, "the days cannot be placed in a stretch: " + why);
    c.warnings.push_back("the file is out of order: " + why + "; all of them are taken as the " +
                         std::to_string(p.assumedCentury) + "s");
  }
  // Dates that fall back where the file tells their century (CYYMMDD, or
  // after a turn): the file is out of order there.
  if (p.centuries != DatePlacement::Centuries::Unordered) {
    size_t falls = 0, first = 0;
    const std::optional<CalendarDate>* previous = nullptr;
    for (size_t i = 0; i < h.size(); ++i) {
      if (!p.dates[i]) continue;
      if (previous != nullptr && !(**previous < *p.dates[i]) && falls++ == 0) first = i;
      previous = &p.dates[i];
    }
    if (falls > 0)
      c.warnings.push_back("the dates do not rise at " + dayName(first) + " (" + isoText(*p.dates[first]) + ")" +
                           (falls > 1 ? " and " + std::to_string(falls - 1) + " more days" : std::string()) +
                           "; they are written in the file's order");
  }
  for (size_t i = 0; i < h.size(); ++i) {
    if (p.dates[i]) continue;
    const std::string day = dayName(i) + ": " + valueText(h.file.days[i].date) + " is no date of 1900-2099";
    if (s.any()) throw CsvError(0, 0, {}, day + ", so it cannot be placed in a stretch");
    c.warnings.push_back(day + "; it is written as it is");
  }
  if (!s.any()) {
    c.last = h.size() - 1;
    return c;
  }
  bool found = false;
  for (size_t i = 0; i < h.size(); ++i) {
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

HistoryOutput outputOf(const HistoryDays& h, Chosen&& c) {
  HistoryOutput out;
  out.days = c.last - c.first + 1;
  out.first = h.placed.dates[c.first];
  out.last = h.placed.dates[c.last];
  out.notes = std::move(c.notes);
  out.warnings = std::move(c.warnings);
  return out;
}

}  // namespace

HistoryOutput exportCsv(const HistoryDays& h, const DayStretch& stretch) {
  Chosen c = choose(h, stretch);
  const size_t first = c.first, last = c.last;
  HistoryOutput out = outputOf(h, std::move(c));
  static constexpr std::string_view kHeader = "date,high,low,close,advances,declines\n";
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

size_t writeCsvLineInto(char* out, const std::optional<CalendarDate>& date, const DayRow& r) {
  // A value's text without the blanks around it, as valueText gives it:
  // formatNumber's text written in place, then moved over its sign blank.
  auto value = [](char* at, float v) {
    size_t n = formatNumberInto(at, v);
    size_t begin = 0;
    while (begin < n && at[begin] == ' ') ++begin;
    while (n > begin && at[n - 1] == ' ') --n;
    if (begin > 0) std::memmove(at, at + begin, n - begin);
    return n - begin;
  };
  size_t length = date ? writeIsoDateInto(out, *date) : value(out, r.date);
  for (float v : {r.high, r.low, r.close, r.advances, r.declines}) {
    out[length++] = ',';
    length += value(out + length, v);
  }
  out[length++] = '\n';
  return length;
}

HistoryOutput sliceDataFile(const HistoryDays& h, const DayStretch& stretch) {
  Chosen c = choose(h, stretch);
  const size_t start = c.first == 0 ? 0 : h.file.dayEnds[c.first - 1];
  const size_t end = h.file.dayEnds[c.last];
  const size_t first = c.first, last = c.last;
  HistoryOutput out = outputOf(h, std::move(c));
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

}  // namespace qv
