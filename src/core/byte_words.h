// Eight bytes at a time: tests on every byte of a 64-bit word with a few
// word operations, for the readers that scan fields of digits without a
// branch per byte. A test's answer has the high bit of each byte set where
// the byte passes.
#pragma once
#include <cstdint>

namespace qv::byte_words {

inline constexpr uint64_t kOnes = 0x0101010101010101ull;
inline constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The bytes of w that equal c.
constexpr uint64_t bytesEqual(uint64_t w, unsigned char c) {
  const uint64_t x = w ^ (kOnes * c);
  return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
}

// The bytes of w that are not decimal digits.
constexpr uint64_t nonDigits(uint64_t w) {
  const uint64_t low7 = w & ~kHighBits;
  const uint64_t from3A = (low7 + kOnes * 0x46) & kHighBits;   // 0x3A + 0x46 = 0x80
  const uint64_t below30 = ~(low7 + kOnes * 0x50) & kHighBits;  // 0x30 + 0x50 = 0x80
  return (from3A | below30 | w) & kHighBits;
}

static_assert(bytesEqual(0x2E00000000000000ull, '.') == 0x8000000000000000ull);
static_assert(nonDigits(0x3039303930393039ull) == 0);
static_assert(nonDigits(0x2F3A2F3A2F3A2F3Aull) == kHighBits);

}  // namespace qv::byte_words
