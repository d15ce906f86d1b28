// A field as this program writes it - a blank, an optional minus, at most
// seven characters of digits and one point, then a blank, comma or carriage
// return - read eight bytes at a time: one pass of word operations finds
// the field's end and its digits without a branch per byte. Loading and
// the day count's date reading share it; anything else goes to
// readDayField, which reads every form.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/byte_words.h"

namespace qv {

// Bytes the fast reader may look at from the start of a field.
inline constexpr size_t kWrittenFieldSpan = 16;

inline bool endsWrittenField(char c) { return c == ' ' || c == ',' || c == '\r'; }

// Reads the field at p when it has the written form: its value, and where
// its separator stands; nullptr (nothing read) otherwise. At least
// kWrittenFieldSpan bytes must be readable from p.
[[gnu::always_inline]] inline const char* readWrittenNumber(const char* p, float& value) {
  using byte_words::bytesEqual;
  using byte_words::kOnes;
  using byte_words::nonDigits;
  static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
  if (*p == ' ') ++p;
  const bool negative = *p == '-';
  if (negative) ++p;
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  const uint64_t point = bytesEqual(w, '.');
  const uint64_t stop = nonDigits(w) & ~point;
  if (stop == 0) return nullptr;  // eight characters or more
  const int length = std::countr_zero(stop) >> 3;
  if (!endsWrittenField(p[length])) return nullptr;
  const uint64_t inField = (uint64_t{1} << (8 * length)) - 1;
  const uint64_t points = point & inField;
  if ((points & (points - 1)) != 0) return nullptr;  // a second point ends the number early

  uint64_t digits = w & inField & (kOnes * 0x0F);
  int count = length, decimals = 0;
  if (points != 0) {
    const int at = std::countr_zero(points) >> 3;
    const uint64_t before = (uint64_t{1} << (8 * at)) - 1;
    digits = (digits & before) | ((digits >> 8) & ~before);
    --count;
    decimals = count - at;
  }
  if (count == 0) return nullptr;
  // First digit in the lowest byte: shifted up, the empty bytes are leading
  // zeros of an eight-digit number, combined in pairs, fours, then eights.
  digits <<= 8 * (8 - count);
  digits = digits * 10 + (digits >> 8);
  digits = (((digits & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
            (((digits >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
           32;
  // At most seven digits: exact, like the power of ten, so one division
  // rounds as the general number syntax does.
  const uint32_t whole = static_cast<uint32_t>(digits);
  const float v = static_cast<float>(whole) / kPowersOfTen[decimals];
  value = negative && whole != 0 ? -v : v;
  return p + length;
}

}  // namespace qv
