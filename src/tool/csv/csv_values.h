// The cells of a CSV file of market history: numbers as downloads write
// them (thousands separators, a decimal comma on request) and the cells that
// hold no value at all ("", "null", "N/A", ...). Pure text functions.
#pragma once
#include <cstddef>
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
