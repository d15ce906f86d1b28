// Reading the numbers of CSV cells. Grouping is checked (1 to 3 digits,
// then groups of exactly 3) so that a decimal comma read the wrong way is an
// error rather than a value a thousand times too large.
#include "tool/csv/csv_values.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <string>

namespace qv {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// [-]digits[.digits] at the start of `t`: `length` is how far it reaches
// (its digits, point and sign, even where too many of them make it no
// plain decimal).
constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

std::optional<float> leadingDecimal(std::string_view t, char point, size_t& length, bool& ownText) {
  ownText = false;
  if (float v = 0.0f; leadingShortDecimal(t, point, length, v, ownText)) return v;
  const size_t n = t.size();
  size_t i = 0;
  const bool negative = n > 0 && t[0] == '-';
  if (negative) ++i;
  uint32_t digits = 0;
  int significant = 0, decimals = 0;
  bool anyDigit = false;
  // The digits before the point, then those after it; leading zeros are
  // not significant.
  for (int part = 0; part < 2; ++part) {
    if (part == 1) {
      if (i == n || t[i] != point) break;
      ++i;
    }
    for (; i < n; ++i) {
      const auto d = static_cast<uint32_t>(static_cast<unsigned char>(t[i]) - '0');
      if (d > 9) break;
      anyDigit = true;
      decimals += part;
      if ((digits | d) == 0) continue;
      if (++significant > 7) {
        length = i;
        return std::nullopt;
      }
      digits = digits * 10 + d;
    }
  }
  length = i;
  if (!anyDigit || decimals > 10) return std::nullopt;
  const float v = static_cast<float>(digits) / kPowersOfTen[decimals];
  return negative && v != 0.0f ? -v : v;
}

std::optional<float> plainDecimal(std::string_view t, char point) {
  size_t length = 0;
  bool ownText = false;
  const std::optional<float> v = leadingDecimal(t, point, length, ownText);
  return length == t.size() ? v : std::nullopt;
}

}  // namespace

std::optional<float> leadingPlainDecimal(std::string_view text, bool decimalComma, size_t& length) {
  bool ownText = false;
  return leadingDecimal(text, decimalComma ? ',' : '.', length, ownText);
}

std::optional<float> leadingPlainDecimal(std::string_view text, bool decimalComma, size_t& length, bool& ownText) {
  return leadingDecimal(text, decimalComma ? ',' : '.', length, ownText);
}

namespace {

// Every other number, through from_chars once its grouping is checked and
// taken out; kept out of line so the common case stays a short call.
[[gnu::noinline]] std::optional<float> groupedNumber(std::string_view t, bool decimalComma) {
  const char point = decimalComma ? ',' : '.';
  const char comma = decimalComma ? '.' : ',';
  std::string plain;
  plain.reserve(t.size());
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') plain += '-';
    ++i;
  }
  // The whole part: digits, perhaps grouped by one kind of separator.
  char grouping = 0;
  int group = 0, groups = 0;
  bool anyDigit = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (isDigit(c)) {
      plain += c;
      ++group;
      anyDigit = true;
    } else if ((c == comma || c == '\'' || c == ' ') && group > 0 && (grouping == 0 || grouping == c)) {
      if (groups == 0 ? group > 3 : group != 3) return std::nullopt;
      grouping = c;
      ++groups;
      group = 0;
    } else {
      break;
    }
  }
  if (groups > 0 && group != 3) return std::nullopt;
  if (i < t.size() && t[i] == point) {
    plain += '.';
    for (++i; i < t.size() && isDigit(t[i]); ++i) {
      plain += t[i];
      anyDigit = true;
    }
  }
  if (!anyDigit) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) plain += t[i++];
    const size_t first = i;
    for (; i < t.size() && isDigit(t[i]); ++i) plain += t[i];
    if (i == first) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  float v = 0.0f;
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::optional<float> parseCsvNumber(std::string_view t, bool decimalComma) {
  // Most cells are plain decimals of at most seven digits: those digits and
  // the power of ten are exact floats, so one division rounds correctly, to
  // the float from_chars would give.
  if (const std::optional<float> plain = plainDecimal(t, decimalComma ? ',' : '.')) return plain;
  return groupedNumber(t, decimalComma);
}

bool isValueTextOfItself(std::string_view t) {
  const bool negative = !t.empty() && t[0] == '-';
  const std::string_view q = t.substr(negative ? 1 : 0);
  if (q.empty() || q.size() > 8) return false;
  size_t points = 0;
  for (const char c : q) {
    if (c == '.') ++points;
    else if (!isDigit(c)) return false;
  }
  if (points > 1 || (points == 0 && q.size() > 7)) return false;
  if (points == 1 && (q.back() == '0' || q.back() == '.' || q.starts_with(".000"))) return false;
  return !(q[0] == '0' && (q.size() > 1 || negative));
}

bool looksLikeDecimalComma(std::string_view t) {
  return t.find(',') != std::string_view::npos && !parseCsvNumber(t, false) && parseCsvNumber(t, true).has_value();
}

bool isNullCell(std::string_view t) {
  if (t.empty() || t == "-" || t == "--") return true;
  if (isDigit(t[0]) || t.size() > 4) return false;
  for (std::string_view word : {"null", "nan", "n/a", "#n/a", "na", "none"})
    if (equalsIgnoringCase(t, word)) return true;
  return false;
}

}  // namespace qv
