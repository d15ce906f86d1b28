// What the program knows of the data file beyond the day table: the file may
// hold more days than the table (a days-back window, or more than 500 days),
// and every write must keep each of them byte for byte.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct FileHistory {
  std::string dataBytes;            // the file's data: its bytes before the first end-of-data mark
  std::vector<size_t> dayEnds;      // offset in dataBytes just after each day
  size_t firstTableDay = 0;         // index (0-based) of the file day held in table row 1
  // The last field runs to the end of the data with nothing after it, so
  // bytes appended directly would join it; appending puts a line end first.
  bool endsInsideField = false;

  size_t fileDays() const { return dayEnds.size(); }
  size_t dayStart(size_t day) const { return day == 0 ? 0 : dayEnds[day - 1]; }

  // Adds a day's text after the last day.
  void appendDay(std::string_view dayText);
  // Replaces the text of file day `day` (0-based); every other byte stays.
  void replaceDay(size_t day, std::string_view dayText);
};

}  // namespace qv
