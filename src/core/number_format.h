// The number rules shared by the screen and the data file.
#pragma once
#include <cstdint>
#include <string>

namespace qv {

// Sign position, at most 7 significant digits, one trailing space.
std::string formatNumber(float value);
// The 8-character "#####.##" chart field; "%" and the unpadded text on overflow.
std::string formatPriceField(float value);
// Nearest integer, halves away from zero, as a 16-bit signed integer.
// Values outside -32768..32767 saturate at the nearest end (callers that can
// meet such values check with fitsInt16 first).
int16_t roundHalfAway(float value);
bool fitsInt16(float value);

}  // namespace qv
