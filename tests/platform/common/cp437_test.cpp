// Code page 437 <-> Unicode: every byte round-trips, the box characters of
// the title screen, control bytes shown as glyphs, unmappable input as '?'.
#include "platform/common/cp437.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Cp437, EveryByteRoundTripsThroughUtf8) {
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string utf8 = cp437ToUtf8(one);
    EXPECT_EQ(utf8ToCp437(utf8), one) << "byte " << b;
  }
  EXPECT_EQ(cp437ToUtf8(std::string(1, '\0')), " ");  // NUL shows as a blank cell
}

TEST(Cp437, DoubleLineBoxCharacters) {
  struct Case {
    uint8_t byte;
    char32_t cp;
  };
  for (const Case& c : {Case{186, U'║'}, Case{187, U'╗'}, Case{188, U'╝'}, Case{200, U'╚'}, Case{201, U'╔'},
                        Case{205, U'═'}}) {
    EXPECT_EQ(cp437ToUnicode(c.byte), c.cp) << int(c.byte);
    EXPECT_EQ(unicodeToCp437(c.cp), c.byte);
  }
  EXPECT_EQ(cp437ToUtf8("\xc9\xcd\xbb"), "╔═╗");
}

TEST(Cp437, ControlBytesShowAsGlyphsNeverAsControls) {
  for (int b = 0; b < 0x20; ++b) EXPECT_GE(cp437ToUnicode(static_cast<uint8_t>(b)), 0x20u) << b;
  EXPECT_EQ(cp437ToUnicode(0x7F), U'⌂');
  EXPECT_EQ(cp437ToUnicode(0x01), U'☺');
}

TEST(Cp437, TypedTextWithoutAPlaceInTheCodePage) {
  EXPECT_EQ(utf8ToCp437("€x✓"), "?x?");
  EXPECT_EQ(utf8ToCp437("caf\xc3"), "caf?");  // cut off in the middle of a character
  EXPECT_EQ(utf8ToCp437("\xed\xa0\x80"), "???");  // a UTF-16 surrogate is no character
  EXPECT_EQ(utf8ToCp437("\xc0\xaf"), "??");      // an overlong form is rejected
}

}  // namespace
}  // namespace qv
