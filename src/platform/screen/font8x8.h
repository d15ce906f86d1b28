// The 8x8 glyphs of code page 437, generated at build time from the console font.
// Row 0 is the top pixel row; bit 7 is the leftmost pixel.
#pragma once
#include <cstdint>
namespace qv {
extern const uint8_t kFont8x8[256][8];
}
