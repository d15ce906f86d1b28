// Code page 437 <-> Unicode: the table is shared with the font generator; the
// reverse direction is a sorted copy built once.
#include "platform/common/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qv {

namespace {

// Translates between screen bytes and Unicode in both directions. A byte becomes a character by a
// direct table index; a character becomes a byte by binary search in a sorted copy of that table.
// The string functions work in UTF-8: one maps and encodes byte by byte, the other decodes one
// character at a time and looks it up.
constexpr std::array<char32_t, 256> kToUnicode = {
#include "platform/common/cp437_table.inc"
};

// (code point, byte) pairs sorted by code point. Byte 0x00 also shows as a
// space; the reverse map keeps 0x20 for U+0020 because a typed space is a space.
struct ReverseMap {
  std::array<std::pair<char32_t, uint8_t>, 256> entries{};
  size_t count = 0;
  ReverseMap() {
    // Bytes go in by ascending value and the stable sort keeps that order among equal code points,
    // so a character listed twice would map back to its lowest byte.
    for (int b = 1; b <= 255; ++b) entries[count++] = {kToUnicode[static_cast<size_t>(b)], static_cast<uint8_t>(b)};
    std::stable_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
};

const ReverseMap& reverseMap() {
  static const ReverseMap map;
  return map;
}

}  // namespace

char32_t cp437ToUnicode(uint8_t byte) { return kToUnicode[byte]; }

uint8_t unicodeToCp437(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
  if (cp < 0x20) return static_cast<uint8_t>(cp);  // control characters are their own bytes
  const auto& m = reverseMap();
  // Only 255 of the 256 slots are filled; the last one stays zero and would break the sorted order
  // the search relies on.
  const auto* end = m.entries.begin() + static_cast<std::ptrdiff_t>(m.count);
  const auto* it = std::lower_bound(m.entries.begin(), end, cp,
                                    [](const auto& e, char32_t v) { return e.first < v; });
  if (it != end && it->first == cp) return it->second;
  return '?';
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) appendUtf8(out, cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

Utf8Step decodeUtf8(std::string_view bytes) {
  using S = Utf8Step::Status;
  if (bytes.empty()) return {S::Incomplete, 0, 0};
  const auto b0 = static_cast<uint8_t>(bytes[0]);
  if (b0 < 0x80) return {S::Ok, b0, 1};
  size_t len;
  char32_t cp;
  char32_t min;
  // C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF, so none of
  // them is accepted as a first byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1Fu, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0Fu, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07u, min = 0x10000;
  } else {
    return {S::Invalid, 0, 1};
  }
  // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
  for (size_t i = 1; i < len; ++i) {
    if (i >= bytes.size()) return {S::Incomplete, 0, 0};
    const auto b = static_cast<uint8_t>(bytes[i]);
    if ((b & 0xC0) != 0x80) return {S::Invalid, 0, 1};
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // Overlong forms (E0 80 80 would decode to 0) and surrogates are malformed even when their bits
  // are well placed.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {S::Invalid, 0, 1};
  return {S::Ok, cp, len};
}

std::string utf8ToCp437(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const Utf8Step step = decodeUtf8(text);
    if (step.status == Utf8Step::Status::Ok) {
      out += static_cast<char>(unicodeToCp437(step.codePoint));
      text.remove_prefix(step.length);
    } else {
      out += '?';  // a malformed or cut-off sequence: one '?' per bad byte
      // A cut-off sequence reports length 0, so removing step.length here would loop forever.
      text.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace qv
