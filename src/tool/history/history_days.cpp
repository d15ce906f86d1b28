// Reading a data file with its dates.
#include "tool/history/history_days.h"

#include <string>

namespace qv {

// Pairs each day of a data file with a calendar date, and tells such a file from CSV by its first
// line alone. Dates are placed only once all the numbers are gathered, because a six-digit
// number's century depends on the order around it.
HistoryDays readHistory(std::string_view fileBytes, bool in2000s) {
  HistoryDays h;
  h.file = readDataFileDays(fileBytes);
  // A view into the caller's bytes, cut at the last day's end; back() needs at least one day.
  h.data = fileBytes.substr(0, h.file.dayEnds.back());
  h.written.reserve(h.size());
  for (const DayRow& d : h.file.days) {
    h.written.push_back(writtenDateOfNumber(d.date));
    h.centuryForm = h.centuryForm || h.written.back().centuryDigit;
  }
  h.placed = placeDates(h.written, in2000s);
  return h;
}

bool looksLikeDataFile(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\0')) ++i;
  if (i < bytes.size() && bytes[i] == '\x1A') return true;
  if (i < bytes.size() && bytes[i] == '-') ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '.' && !point) point = true;
    else break;
  }
  if (digits == 0) return false;
  if (i < bytes.size() && (bytes[i] == 'E' || bytes[i] == 'e')) {
    ++i;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-')) ++i;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') ++i;
  }
  while (i < bytes.size() && bytes[i] == ' ') ++i;
  // The number must fill its line: "860110,5" stops at the comma and "1986-01-10" at the first
  // hyphen, so both count as CSV.
  return i == bytes.size() || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\x1A';
}

std::string dayName(size_t index) { return "day " + std::to_string(index + 1); }

}  // namespace qv
