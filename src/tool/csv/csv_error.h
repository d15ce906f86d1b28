// A fault in a CSV file, placed at its line and, where one is to blame, its
// column (both counted from 1).
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

class CsvError : public std::runtime_error {
 public:
  // line 0: the whole file; column 0: the whole line; an empty name: a column
  // the header does not name.
  CsvError(int line, int column, std::string columnName, const std::string& what)
      : std::runtime_error(placed(line, column, columnName) + what), line_(line), column_(column) {}

  int line() const { return line_; }
  int column() const { return column_; }
  // Which input is at fault where a command reads two (0 the first, 1 the second).
  int file() const { return file_; }
  CsvError& inFile(int file) {
    file_ = file;
    return *this;
  }

 private:
  static std::string placed(int line, int column, const std::string& name) {
    if (line == 0) return "";  // a fault of the whole file or of an option
    std::string s = "line " + std::to_string(line);
    if (column > 0) {
      s += ", column " + std::to_string(column);
      if (!name.empty()) s += " (" + name + ")";
    }
    return s + ": ";
  }
  int line_;
  int column_;
  int file_ = 0;
};

// Text from a file as a message shows it: control bytes escaped (\x00), so
// none can cut the message short or reach the terminal.
inline std::string escapedText(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// A cell as a message quotes it: "1,53O.96", cut after 40 bytes (and not
// inside a UTF-8 character) with "...".
inline std::string quotedCell(std::string_view s) {
  size_t keep = s.size() > 40 ? 40 : s.size();
  while (keep < s.size() && keep > 0 && (static_cast<unsigned char>(s[keep]) & 0xC0) == 0x80) --keep;
  return "\"" + escapedText(s.substr(0, keep)) + (keep < s.size() ? "..." : "") + "\"";
}

}  // namespace qv
