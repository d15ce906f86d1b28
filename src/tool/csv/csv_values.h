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

// The text would be a number if its comma were a decimal point ("1530,96").
bool looksLikeDecimalComma(std::string_view text);

// A cell that stands for no value: empty, "null", "nan", "n/a", "#n/a",
// "none", "-" or "--" (any letter case).
bool isNullCell(std::string_view text);

}  // namespace qv
