// Splitting CSV bytes into records of fields: a separator between fields
// (comma, semicolon or tab), fields optionally in double quotes ("" for a
// quote inside), lines ended by LF, CR LF or CR. Pure: bytes in, records out.
#pragma once
#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Longer lines are refused rather than held: no market history has them, and
// a file without line ends (a picture, an archive) would otherwise be taken
// as one enormous header.
inline constexpr size_t kMaxCsvLineBytes = size_t{1} << 20;

// Reads the non-blank lines one at a time, each as its fields: unquoted,
// blanks around them removed. A field is a view into `bytes`, or, for a
// quoted field with "" inside, into the reader's own storage, which keeps it
// for as long as the reader lives. A UTF-8 byte-order mark at the start is
// skipped.
class CsvRecordReader {
 public:
  CsvRecordReader(std::string_view bytes, char separator);
  // Reads on from `pos` of the bytes after the byte-order mark, the lines
  // before it numbered up to `line`, as a reader that had stopped there.
  CsvRecordReader(std::string_view bytes, char separator, size_t pos, int line);
  // The next record's line number (counted from 1) and fields; false at the
  // end. Throws CsvError for a line over kMaxCsvLineBytes, a quote left
  // open at the end of its line, or text after a closing quote.
  bool next(int& line, std::span<const std::string_view>& fields);
  // Where the next line starts in the bytes after the byte-order mark, and
  // the number of the line read last.
  size_t position() const { return pos_; }
  int lineNumber() const { return line_; }
  std::string_view bytes() const { return bytes_; }
  // Moves the storage of unquoted fields out, to keep them past the reader.
  std::deque<std::string> takeUnquoted() { return std::move(unquoted_); }

 private:
  std::string_view bytes_;
  char separator_;
  size_t pos_ = 0;
  int line_ = 0;
  std::vector<std::string_view> fields_;
  std::deque<std::string> unquoted_;
};

// The first non-blank line (after a byte-order mark) and its number; line 0
// when there is none. For telling the separator before splitting.
struct FirstLine {
  int line = 0;
  std::string_view text;
};
FirstLine firstCsvLine(std::string_view bytes);

// How often `separator` stands outside double quotes in a line.
int countOutsideQuotes(std::string_view line, char separator);

}  // namespace qv
