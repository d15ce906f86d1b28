// The cells of a CSV file of market history: numbers as downloads write
// them (thousands separators, a decimal comma on request) and the cells that
// hold no value at all ("", "null", "N/A", ...). Pure text functions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

// A decimal number: an optional sign, digits (grouped in threes by ",",
// "'" or a blank, or with `decimalComma` by ".", "'" or a blank), a decimal
// point (a comma with `decimalComma`) and an exponent. No "inf" or "nan",
// nothing after it, nothing a float cannot hold.
std::optional<float> parseCsvNumber(std::string_view text, bool decimalComma);

// A plain decimal at the start of `text`: an optional "-", digits and one
// decimal point (a comma with `decimalComma`), at most seven significant
// digits and ten after the point. `length` is set to how far it reaches.
// A text that is just such a decimal, parseCsvNumber reads as this does.
std::optional<float> leadingPlainDecimal(std::string_view text, bool decimalComma, size_t& length);
// The same, telling whether the decimal is the text valueText gives for its
// value (isValueTextOfItself of the text it reaches over).
std::optional<float> leadingPlainDecimal(std::string_view text, bool decimalComma, size_t& length, bool& ownText);

// leadingPlainDecimal for its common texts, inline for the one pass of plain
// rows: at most eight digits (and a point) making a value below 10^7,
// however its zeros lead. Their digits are one number, counted once, and
// the value the one leadingPlainDecimal gives; `ownText` as it tells it.
// False for any other text, which leadingPlainDecimal then reads.
inline bool leadingShortDecimal(std::string_view t, char point, size_t& length, float& value, bool& ownText) {
  static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f};
  const size_t n = t.size();
  size_t i = n > 0 && t[0] == '-' ? 1 : 0;
  const bool negative = i == 1;
  uint32_t digits = 0;
  size_t count = 0;
  int decimals = 0;
  for (; i < n; ++i) {
    const auto d = static_cast<uint32_t>(static_cast<unsigned char>(t[i]) - '0');
    if (d > 9) break;
    if (++count > 8) return false;
    digits = digits * 10 + d;
  }
  if (i < n && t[i] == point) {
    for (++i; i < n; ++i) {
      const auto d = static_cast<uint32_t>(static_cast<unsigned char>(t[i]) - '0');
      if (d > 9) break;
      if (++count > 8) return false;
      digits = digits * 10 + d;
      ++decimals;
    }
  }
  if (count == 0 || digits >= 10000000u) return false;
  length = i;
  // At most seven digits; a leading zero only alone; after a point a last
  // digit other than 0, and with no whole part, .001 at least.
  const char* q = t.data() + (negative ? 1 : 0);
  const char* end = t.data() + i;
  const bool hasPoint = static_cast<size_t>(end - q) > count;
  ownText = count <= 7 && (q[0] != '0' || (end - q == 1 && !negative)) &&
            (!hasPoint || (point == '.' && decimals > 0 && end[-1] != '0' &&
                           !(q[0] == '.' && decimals >= 3 && q[1] == '0' && q[2] == '0' && q[3] == '0')));
  const float v = static_cast<float>(digits) / kPowersOfTen[decimals];
  value = negative && v != 0.0f ? -v : v;
  return true;
}

// Whether `text` is the text valueText gives for the float it reads as, so
// that it can stand for the value in a data file: a plain decimal of at most
// seven digits and eight characters (a point among them), from .001 up, no
// leading zero but a lone "0", and with a point, no trailing zero and no
// point last. Such a decimal reads as the float nearest to it, less than
// half a float step away; from .001 up to 8388608 a step is below 0.98 of a
// unit of the seventh digit, so the seven digits formatNumber rounds to are
// the decimal's own; from 8388608 on every whole number is exact. (Below
// .001 a step can pass a unit: .000987 reads as 9.869999E-04.)
bool isValueTextOfItself(std::string_view text);

// The text would be a number if its comma were a decimal point ("1530,96").
bool looksLikeDecimalComma(std::string_view text);

// A cell that stands for no value: empty, "null", "nan", "n/a", "#n/a",
// "none", "-" or "--" (any letter case).
bool isNullCell(std::string_view text);

}  // namespace qv
