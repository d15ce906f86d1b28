// Code page 437 <-> Unicode / UTF-8: how the screen's bytes are shown on a
// UTF-8 terminal or transcript, and how typed UTF-8 becomes screen bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// The character a code page 437 byte shows. Control bytes (0x00-0x1F, 0x7F)
// give their PC display glyphs, so no control character ever reaches a terminal.
char32_t cp437ToUnicode(uint8_t byte);

// The code page 437 byte showing `cp`; '?' when the code page has no such
// character. Control characters below U+0020 give their own byte.
uint8_t unicodeToCp437(char32_t cp);

void appendUtf8(std::string& out, char32_t cp);
std::string cp437ToUtf8(std::string_view bytes);

// Decodes UTF-8 text to code page 437; malformed bytes and unmappable
// characters each become '?'.
std::string utf8ToCp437(std::string_view text);

// One step of UTF-8 decoding at the start of `bytes`.
struct Utf8Step {
  enum class Status { Ok, Incomplete, Invalid } status = Status::Invalid;
  char32_t codePoint = 0;
  size_t length = 1;  // bytes consumed (for Invalid: 1)
};
Utf8Step decodeUtf8(std::string_view bytes);

}  // namespace qv
