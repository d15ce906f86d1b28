// The CSV record splitter. A quoted field ends on its own line: market data
// has no line breaks inside values, and refusing them keeps every error's
// line number the line the user sees in an editor.
#include "tool/csv/csv_records.h"

#include <cstring>

#include "tool/csv/csv_error.h"

namespace qv {

namespace {

// Blanks around a field are not part of it; a tab is one unless it separates.
bool blank(char c, char separator) { return c == ' ' || (c == '\t' && separator != '\t'); }

std::string_view trimmed(std::string_view s, char separator) {
  while (!s.empty() && blank(s.front(), separator)) s.remove_prefix(1);
  while (!s.empty() && blank(s.back(), separator)) s.remove_suffix(1);
  return s;
}

bool blankLine(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t') return false;
  return true;
}

// Splits one line into `fields` (views), unescaping "" into `unquoted`.
void splitFields(std::string_view text, int line, char sep, std::vector<std::string_view>& fields,
                 std::deque<std::string>& unquoted) {
  fields.clear();
  size_t i = 0;
  const size_t n = text.size();
  for (;;) {
    const int column = static_cast<int>(fields.size()) + 1;
    while (i < n && blank(text[i], sep)) ++i;
    if (i < n && text[i] == '"') {
      const size_t start = ++i;
      bool escaped = false;
      for (;;) {
        if (i >= n) throw CsvError(line, column, {}, "a quoted field is not closed on its line");
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            escaped = true;
            i += 2;
            continue;
          }
          break;
        }
        ++i;
      }
      std::string_view field = text.substr(start, i - start);
      ++i;  // the closing quote
      if (escaped) {
        std::string& s = unquoted.emplace_back();
        for (size_t k = 0; k < field.size(); ++k) {
          s += field[k];
          if (field[k] == '"') ++k;  // the second of ""
        }
        field = s;
      }
      while (i < n && blank(text[i], sep)) ++i;
      if (i < n && text[i] != sep) throw CsvError(line, column, {}, "text after the closing quote");
      fields.push_back(field);
    } else {
      const size_t start = i;
      const void* at = std::memchr(text.data() + i, sep, n - i);
      i = at == nullptr ? n : static_cast<size_t>(static_cast<const char*>(at) - text.data());
      fields.push_back(trimmed(text.substr(start, i - start), sep));
    }
    if (i >= n) return;
    ++i;  // the separator
  }
}

std::string_view withoutByteOrderMark(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return bytes;
}

// The line starting at `pos`: its end, and the position after its line end.
size_t lineEnd(std::string_view bytes, size_t pos) {
  const char* start = bytes.data() + pos;
  const size_t left = bytes.size() - pos;
  const void* lf = std::memchr(start, '\n', left);
  const size_t upTo = lf == nullptr ? left : static_cast<size_t>(static_cast<const char*>(lf) - start);
  const void* cr = std::memchr(start, '\r', upTo);
  return pos + (cr == nullptr ? upTo : static_cast<size_t>(static_cast<const char*>(cr) - start));
}

size_t afterLineEnd(std::string_view bytes, size_t pos) {
  // CR LF, a lone CR or a lone LF ends the line.
  if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
  if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  return pos;
}

}  // namespace

CsvRecordReader::CsvRecordReader(std::string_view bytes, char separator)
    : bytes_(withoutByteOrderMark(bytes)), separator_(separator) {}

CsvRecordReader::CsvRecordReader(std::string_view bytes, char separator, size_t pos, int line)
    : bytes_(withoutByteOrderMark(bytes)), separator_(separator), pos_(pos), line_(line) {}

bool CsvRecordReader::next(int& line, std::span<const std::string_view>& fields) {
  while (pos_ < bytes_.size()) {
    ++line_;
    const size_t end = lineEnd(bytes_, pos_);
    if (end - pos_ > kMaxCsvLineBytes)
      throw CsvError(line_, 0, {}, "the line is longer than 1 MiB (" + std::to_string(kMaxCsvLineBytes) + " bytes)");
    const std::string_view text = bytes_.substr(pos_, end - pos_);
    pos_ = afterLineEnd(bytes_, end);
    if (blankLine(text)) continue;
    splitFields(text, line_, separator_, fields_, unquoted_);
    line = line_;
    fields = fields_;
    return true;
  }
  return false;
}

FirstLine firstCsvLine(std::string_view bytes) {
  bytes = withoutByteOrderMark(bytes);
  size_t pos = 0;
  int line = 0;
  while (pos < bytes.size()) {
    ++line;
    const size_t end = lineEnd(bytes, pos);
    const std::string_view text = bytes.substr(pos, end - pos);
    if (!blankLine(text)) return {line, text.substr(0, kMaxCsvLineBytes)};
    pos = afterLineEnd(bytes, end);
  }
  return {};
}

int countOutsideQuotes(std::string_view line, char separator) {
  int count = 0;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == separator && !quoted) ++count;
  }
  return count;
}

}  // namespace qv
