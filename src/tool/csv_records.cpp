// The CSV record splitter. A quoted field ends on its own line: market data
// has no line breaks inside values, and refusing them keeps every error's
// line number the line the user sees in an editor.
#include "tool/csv_records.h"

#include "tool/csv_error.h"

namespace qv {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string> splitFields(std::string_view text, int line) {
  std::vector<std::string> fields;
  size_t i = 0;
  const size_t n = text.size();
  for (;;) {
    const int column = static_cast<int>(fields.size()) + 1;
    while (i < n && blank(text[i])) ++i;
    std::string field;
    if (i < n && text[i] == '"') {
      ++i;
      for (;;) {
        if (i >= n) throw CsvError(line, column, {}, "a quoted field is not closed on its line");
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
      while (i < n && blank(text[i])) ++i;
      if (i < n && text[i] != ',') throw CsvError(line, column, {}, "text after the closing quote");
    } else {
      const size_t start = i;
      while (i < n && text[i] != ',') ++i;
      field = trimmed(text.substr(start, i - start));
    }
    fields.push_back(std::move(field));
    if (i >= n) return fields;
    ++i;  // the comma
  }
}

}  // namespace

std::vector<CsvRecord> splitCsvRecords(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::vector<CsvRecord> records;
  size_t pos = 0;
  int line = 0;
  while (pos < bytes.size()) {
    ++line;
    size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    if (end - pos > kMaxCsvLineBytes)
      throw CsvError(line, 0, {}, "the line is longer than 1 MiB (" + std::to_string(kMaxCsvLineBytes) + " bytes)");
    const std::string_view text = bytes.substr(pos, end - pos);
    if (!trimmed(text).empty()) records.push_back(CsvRecord{line, splitFields(text, line)});
    pos = end;
    // CR LF, a lone CR or a lone LF ends the line.
    if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  return records;
}

}  // namespace qv
