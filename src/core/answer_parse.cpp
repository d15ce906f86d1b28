// Reading typed answers and data-file fields: the numeric syntax (decimal
// with exponent and type mark, &H hex and &O octal 16-bit integers, blanks
// ignored anywhere) and the text-answer rules (quotes, comma, trailing spaces).
#include "core/answer_parse.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace qv {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Walks the characters of a line with spaces, tabs and line feeds left out,
// as the numeric syntax reads them.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  char peek() {
    skipBlanks();
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  bool atEnd() {
    skipBlanks();
    return pos_ >= text_.size();
  }
  void take() { ++pos_; }  // after a peek that returned a character
  size_t mark() const { return pos_; }
  void reset(size_t m) { pos_ = m; }

 private:
  void skipBlanks() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  }
  std::string_view text_;
  size_t pos_ = 0;
};

struct Scanned {
  bool found = false;  // a number starts here
  NumberStatus status = NumberStatus::Ok;
  float value = 0.0f;
};

int digitValue(char c) {
  c = upper(c);
  if (isDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// &H hex, &O octal or & octal: a 16-bit two's-complement integer. More than
// 16 bits is an overflow; the digits are still consumed.
Scanned scanRadix(Cursor& in) {
  Scanned s;
  const size_t start = in.mark();
  in.take();  // '&'
  int radix = 8;
  const char letter = upper(in.peek());
  if (letter == 'H' || letter == 'O') {
    radix = letter == 'H' ? 16 : 8;
    in.take();
  }
  uint32_t v = 0;
  bool any = false, overflow = false;
  while (digitValue(in.peek()) < radix) {
    v = v * static_cast<uint32_t>(radix) + static_cast<uint32_t>(digitValue(in.peek()));
    if (v > 0xFFFFu) {
      overflow = true;
      v &= 0xFFFFu;  // keeps the arithmetic bounded; the value is not used
    }
    any = true;
    in.take();
  }
  if (!any) {
    in.reset(start);
    return s;
  }
  s.found = true;
  if (overflow) {
    s.status = NumberStatus::Overflow;
    return s;
  }
  s.value = static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(v)));
  return s;
}

// Sign, digits with at most one point, exponent (E or D, either case, sign,
// digits), type mark. The value is the float nearest to the decimal.
Scanned scanDecimal(Cursor& in) {
  Scanned s;
  const size_t start = in.mark();
  std::string clean;  // the number as from_chars reads it (no sign: it rejects '+')
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.take();
  }
  bool point = false, anyDigit = false;
  // Order of magnitude of the mantissa's first non-zero digit, to tell an
  // overflow from an underflow when the value is out of range.
  int leadingPlaces = 0;
  bool nonZeroSeen = false;
  for (;;) {
    const char c = in.peek();
    if (isDigit(c)) {
      anyDigit = true;
      if (c != '0') nonZeroSeen = true;
      if (!point && nonZeroSeen) ++leadingPlaces;
      if (point && !nonZeroSeen) --leadingPlaces;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    clean += c;
    in.take();
  }
  if (!anyDigit) {
    in.reset(start);
    return s;
  }
  s.found = true;

  long exponentOrder = 0;  // saturated, only its sign matters
  const size_t beforeExponent = in.mark();
  const char e = upper(in.peek());
  if (e == 'E' || e == 'D') {
    in.take();
    std::string exponent = "e";
    bool expNegative = false;
    if (in.peek() == '+' || in.peek() == '-') {
      expNegative = in.peek() == '-';
      exponent += in.peek();
      in.take();
    }
    bool expDigit = false;
    while (isDigit(in.peek())) {
      const char c = in.peek();
      exponent += c;
      if (exponentOrder < 1000000) exponentOrder = exponentOrder * 10 + (c - '0');
      expDigit = true;
      in.take();
    }
    if (expDigit) {
      clean += exponent;
      if (expNegative) exponentOrder = -exponentOrder;
    } else {
      in.reset(beforeExponent);  // "12E" is the number 12 followed by an E
      exponentOrder = 0;
    }
  }
  const char mark = in.peek();
  if (mark == '%' || mark == '#' || mark == '!') in.take();

  float v = 0.0f;
  const auto r = std::from_chars(clean.data(), clean.data() + clean.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    if (leadingPlaces + exponentOrder > 0) {
      s.status = NumberStatus::Overflow;
      v = std::numeric_limits<float>::max();
    } else {
      v = 0.0f;  // below the smallest float: reads as zero
    }
  }
  s.value = negative && v != 0.0f ? -v : v;
  return s;
}

Scanned scanNumber(Cursor& in) {
  if (in.peek() == '&') return scanRadix(in);
  return scanDecimal(in);
}

}  // namespace

NumericAnswer parseNumericAnswer(std::string_view line) {
  Cursor in(line);
  if (in.atEnd()) return {};
  const Scanned s = scanNumber(in);
  if (!s.found || !in.atEnd()) return {NumberStatus::Redo, 0.0f};
  if (s.status == NumberStatus::Overflow) return {NumberStatus::Overflow, 0.0f};
  return {NumberStatus::Ok, s.value};
}

// A data field too large for a float reads as the largest float of its sign;
// a hex or octal field beyond 16 bits reads as 0.
float parseLeadingNumber(std::string_view field) {
  Cursor in(field);
  const Scanned s = scanNumber(in);
  return s.found ? s.value : 0.0f;
}

// A comma left after the text - with a second item or without - is a second
// item and rejects the answer, as does anything but blanks after a closing quote.
std::optional<std::string> parseTextAnswer(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '"') {
    const size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) return std::string(line.substr(i + 1));
    for (size_t j = close + 1; j < line.size(); ++j)
      if (!isBlank(line[j])) return std::nullopt;
    return std::string(line.substr(i + 1, close - i - 1));
  }
  const size_t comma = line.find(',', i);
  if (comma != std::string_view::npos) return std::nullopt;
  std::string_view text = line.substr(i);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace qv
