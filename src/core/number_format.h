// The number rules shared by the screen and the data file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace qv {

// Sign position, at most 7 significant digits, one trailing space.
// Infinity shows as the largest float of its sign, NaN as 0.
std::string formatNumber(float value);
// "1512.3": formatNumber's text without the blanks around it (its sign
// position and trailing blank), so nothing is rounded a second time; the
// form messages and CSV cells give a value in.
std::string valueText(float value);
// The room formatNumberInto needs: its texts are at most 14 characters
// (" 1.234567E-45 "), and it copies digits eight at a time.
inline constexpr size_t kNumberTextMax = 24;
// formatNumber's text written at `text` (kNumberTextMax bytes of room); its length.
size_t formatNumberInto(char* text, float value);
// The same text by the general way, from a printf-style digit string: what
// the quicker ways of formatNumber are checked against.
std::string formatNumberByDecimal(float value);
// The 8-character "#####.##" chart field; "%" and the unpadded text on overflow.
std::string formatPriceField(float value);
// Nearest integer, halves away from zero, as a 16-bit signed integer.
// Values outside -32768..32767 saturate at the nearest end (callers that can
// meet such values check with fitsInt16 first); NaN gives 0.
int16_t roundHalfAway(float value);
// Whether the value rounds into -32768..32767, so roundHalfAway does not saturate (false for NaN).
bool fitsInt16(float value);

}  // namespace qv
