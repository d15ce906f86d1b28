// Editing the data file's bytes in memory: each day owns the bytes from the
// end of the day before to its own end, so days can be written again, or
// added, without touching the bytes of any other day. Where new text meets
// the bytes before it, the day ends are put where a reader of the new file
// will find them.
#include "core/file_history.h"

#include <algorithm>

#include "core/data_file.h"

namespace qv {

namespace {

// How new text meets the bytes before it: a separator written first, the
// text's leading blanks left out, and how many of its leading bytes a reader
// counts with the day before (after a blank that ends a field a reader skips
// every blank that follows).
struct Join {
  std::string_view separator;
  size_t leftOut = 0;
  size_t countedBefore = 0;
};

size_t leadingBlanks(std::string_view text) {
  const size_t n = text.find_first_not_of(' ');
  return n == std::string_view::npos ? text.size() : n;
}

// `before` ends with a day; `open` when its last field runs to the end of
// the data; `atDataEnd` for days added after the last one. Going back over
// the blanks, NULs and line feeds a reader steps over, the byte found is a
// comma or a carriage return (a separator that ends a field for good), or
// a character of the last field, which a blank ended or has not ended yet.
Join joinAfter(std::string_view before, bool open, bool atDataEnd, std::string_view text) {
  if (before.empty() || text.empty()) return {};
  const size_t at = before.find_last_not_of(std::string_view(" \0\n", 3));
  const bool afterField = at != std::string_view::npos && before[at] != ',' && before[at] != '\r';
  if (open) {
    // The text's own leading blank ends a field that holds characters. An
    // empty field, or a text starting with "-", would take the text in.
    if (afterField && text[0] == ' ') return {{}, 0, leadingBlanks(text)};
    return {"\r\n", 0, 0};
  }
  if (!afterField) return {};
  // Added days are written exactly; their leading blank ends the day before.
  if (atDataEnd) return {{}, 0, leadingBlanks(text)};
  // Within the file the blank that ended the day before is there already:
  // writing the text's own again would add a blank at every rewrite.
  return {{}, leadingBlanks(text), 0};
}

}  // namespace

std::string linesAppendedTo(std::string_view data, bool endsInsideField, std::span<const DayRow> days) {
  std::string lines;
  if (days.empty()) return lines;
  lines.reserve(days.size() * kDayLinesMax + 2);
  for (const DayRow& d : days) writeDayLines(lines, d);
  // After the last day the text goes in whole (nothing is left out); only a
  // separator may come first.
  const Join join = joinAfter(data, endsInsideField, true, lines);
  lines.insert(0, join.separator);
  return lines;
}

void FileHistory::appendDays(std::span<const DayRow> days) {
  const size_t first = fileDays();
  const size_t start = dayStart(first);
  // Bytes after the last day (blanks a reader skips) would go after the new
  // lines: that takes the new file put together anew.
  if (start != dataBytes.size()) {
    rewriteDays(first, 0, days);
    return;
  }
  if (days.empty()) return;
  std::string lines;
  lines.reserve(days.size() * kDayLinesMax);
  std::vector<size_t> ends;
  ends.reserve(days.size());
  for (const DayRow& d : days) {
    writeDayLines(lines, d);
    ends.push_back(lines.size());
  }
  const Join join = joinAfter(dataBytes, endsInsideField, true, lines);
  const size_t textAt = start + join.separator.size();
  dayEnds.reserve(dayEnds.size() + days.size());
  if (first > 0) dayEnds.at(first - 1 - firstListedDay) = textAt + join.countedBefore;
  for (size_t end : ends) dayEnds.push_back(textAt + end);
  dataBytes.append(join.separator);
  dataBytes.append(lines);
  endsInsideField = false;  // written lines end in CR LF
}

FileHistory FileHistory::rewritten(size_t first, size_t count, std::span<const DayRow> days) const {
  FileHistory out;
  out.firstListedDay = firstListedDay;
  out.firstTableDay = firstTableDay;
  out.endsInsideField = endsInsideField;
  first = std::min(first, fileDays());
  count = std::min(count, fileDays() - first);
  if (count == 0 && days.empty()) {
    out.dataBytes = dataBytes;
    out.dayEnds = dayEnds;
    return out;
  }

  // How the new lines meet the bytes before them depends only on how the
  // first day's lines begin.
  char firstLines[kDayLinesRoom];
  const size_t firstLength = days.empty() ? 0 : writeDayLinesInto(firstLines, days.front());
  const std::string_view firstText(firstLines, firstLength);

  const size_t start = dayStart(first);
  const size_t end = dayStart(first + count);
  const bool reachesEnd = first + count == fileDays();
  const bool atDataEnd = reachesEnd && count == 0;
  const Join join = joinAfter(std::string_view(dataBytes).substr(0, start), atDataEnd && endsInsideField, atDataEnd, firstText);
  const size_t textAt = start + join.separator.size();

  // The new bytes put together once, the days' lines written straight into
  // them, with room for the end-of-data mark every write adds: a long
  // history is copied once, not again to grow, and the room reserved for
  // the longest lines is never touched where the lines are shorter.
  const std::string_view old = dataBytes;
  std::vector<size_t> ends;
  ends.reserve(fileDays() - count + days.size());
  const size_t listedBefore = first > firstListedDay ? first - firstListedDay : 0;
  ends.assign(dayEnds.begin(), dayEnds.begin() + static_cast<std::ptrdiff_t>(listedBefore));
  if (first > 0) ends.at(first - 1 - firstListedDay) = textAt + join.countedBefore;

  std::string bytes;
  bytes.reserve(textAt + days.size() * kDayLinesMax + (old.size() - end) + 1);
  bytes.append(old.substr(0, start)).append(join.separator);
  if (!days.empty()) {
    bytes.append(firstText.substr(join.leftOut));
    ends.push_back(bytes.size());
    for (const DayRow& d : days.subspan(1)) {
      writeDayLines(bytes, d);
      ends.push_back(bytes.size());
    }
  }
  const size_t newEnd = bytes.size();
  for (size_t i = first + count; i < fileDays(); ++i) ends.push_back(dayEnd(i) - end + newEnd);
  bytes.append(old.substr(end));

  out.dataBytes = std::move(bytes);
  out.dayEnds = std::move(ends);
  if (reachesEnd && !days.empty()) out.endsInsideField = false;  // written lines end in CR LF
  return out;
}

}  // namespace qv
