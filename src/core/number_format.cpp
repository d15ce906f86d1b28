// The number rules shared by the screen and the data file: the 7-digit text
// of a number, the 8-character chart price field and halves-away rounding.
//
// Both texts round from a 9-significant-digit decimal of the float (itself
// correctly rounded from the stored value), half up on the digit string. A
// float converts to double exactly, so the conversion to double changes no
// value; no arithmetic is done in double.
#include "core/number_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qv {
namespace {

// value = 0.d1 d2 ... dn x 10^point: `point` digits stand before the decimal point.
struct Decimal {
  std::string digits = "0";  // no leading zero unless the value is zero
  int point = 1;
};

bool isZero(const Decimal& d) { return d.digits == "0"; }

// The nine significant digits of `magnitude` (a positive float), correctly
// rounded with ties to even, and the power of ten of the first: what
// printf's "%.8e" gives, found with integers. The float is m x 2^e2 exactly,
// and for the exponents taken here m x 10^s x 2^e2 fits in 128 bits, so the
// division by 2^-e2 is a shift and its remainder decides the rounding.
// Checked against to_chars for every float it takes (2^-37 to 2^34);
// others return false and go the general way.
bool nineDigits(float magnitude, uint32_t& digits, int& exponent) {
  uint32_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 23);
  if (biased == 0 || biased == 255) return false;  // subnormals, infinities: the general way
  const uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
  const int e2 = biased - 150;
  if (e2 < -60 || e2 > 10) return false;
  // p = floor(log10(value)) is one of two values; start from the lower.
  int p = ((e2 + 23) * 78913) >> 18;
  static constexpr uint64_t kPow10[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
                                        100000000ull, 1000000000ull, 10000000000ull, 100000000000ull,
                                        1000000000000ull, 10000000000000ull, 100000000000000ull,
                                        1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
                                        1000000000000000000ull};
  for (int attempt = 0; attempt < 2; ++attempt, ++p) {
    const int s = 8 - p;  // value * 10^s has nine digits before the point
    if (s < 0 || s > 18) return false;
    uint64_t q;
    bool up;
    if (e2 < 0 && s <= 12) {
      // m x 10^s < 2^64: the common case in 64 bits.
      const uint64_t a64 = m * kPow10[s];
      const int k = -e2;
      const uint64_t whole = a64 >> k;
      if (whole >= 1000000000u) continue;
      q = whole;
      const uint64_t rest = a64 - (whole << k);
      const uint64_t half = uint64_t{1} << (k - 1);
      up = rest > half || (rest == half && (q & 1u) != 0);
    } else {
      unsigned __int128 a = static_cast<unsigned __int128>(m) * kPow10[s];
      if (e2 >= 0) {
        a <<= e2;
        if (a >= 1000000000u) continue;  // p was too small
        q = static_cast<uint64_t>(a);
        up = false;
      } else {
        const int k = -e2;
        const unsigned __int128 whole = a >> k;
        if (whole >= 1000000000u) continue;
        q = static_cast<uint64_t>(whole);
        const unsigned __int128 rest = a - (whole << k);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (k - 1);
        up = rest > half || (rest == half && (q & 1u) != 0);
      }
    }
    if (q < 100000000u) return false;  // cannot happen when the estimate is right
    if (up && ++q == 1000000000u) {
      q = 100000000u;
      ++p;
    }
    digits = static_cast<uint32_t>(q);
    exponent = p;
    return true;
  }
  return false;
}

// The magnitude of a finite float as a 9-significant-digit decimal, by
// to_chars alone: the general way, which the integer ways are checked against.
Decimal decimalOf(float magnitude) {
  Decimal d;
  if (magnitude == 0.0f) return d;
  // to_chars gives the text of printf's "%.8e", correctly rounded.
  char buf[40];
  const auto written = std::to_chars(buf, buf + sizeof buf - 1, static_cast<double>(magnitude),
                                     std::chars_format::scientific, 8);
  *written.ptr = '\0';
  // buf is "d.dddddddde+XX"
  d.digits.clear();
  d.digits += buf[0];
  const char* p = buf + 2;
  while (*p >= '0' && *p <= '9') d.digits += *p++;
  // *p == 'e'
  d.point = std::atoi(p + 1) + 1;
  return d;
}

// Keeps the first `keep` digits, a half or more of the last kept digit's unit
// rounding up; keep may be 0 or negative (the value rounds to zero or to one
// unit of the place just above its first digit).
void roundDigits(Decimal& d, int keep) {
  if (isZero(d) || keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d = Decimal{};
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
      d.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[static_cast<size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  if (d.digits.empty()) {
    d = Decimal{};
    return;
  }
}

void dropTrailingZeros(Decimal& d) {
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits == "0") d.point = 1;
}

// The digit at a place: index 0 is the first significant digit; places
// outside the digit string are zero.
char digitAt(const Decimal& d, int index) {
  if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[static_cast<size_t>(index)];
}

std::string twoDigitExponent(int e) {
  std::string out(1, e < 0 ? '-' : '+');
  const int a = std::abs(e);
  if (a < 10) out += '0';
  out += std::to_string(a);
  return out;
}

// Writes `count` digits of `value` (below 10^count) at `out`, leading zeros included
// (the way on big-endian machines).
[[maybe_unused]] void writeDigits(char* out, uint32_t value, int count) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  int i = count;
  while (i >= 2) {
    const uint32_t pair = value % 100;
    value /= 100;
    i -= 2;
    std::memcpy(out + i, kPairs + 2 * pair, 2);
  }
  if (i == 1) out[0] = static_cast<char>('0' + value);
}

int digitCount(uint32_t v) {
  return 1 + (v >= 10u) + (v >= 100u) + (v >= 1000u) + (v >= 10000u) + (v >= 100000u) + (v >= 1000000u);
}

// The eight decimal digits of v (below 10^8, leading zeros included) as
// the bytes of a word, the first digit in its lowest byte (as memory holds
// them on a little-endian machine), each byte 0..9: the number split in
// halves, quarters and digits with multiplications that stay within their
// lanes (x * 5243 >> 19 is x / 100 below 43699, x * 103 >> 10 is x / 10
// below 179).
uint64_t digitBytes(uint32_t v) {
  const uint64_t halves = (v / 10000) | (static_cast<uint64_t>(v % 10000) << 32);
  const uint64_t hundreds = ((halves * 5243) >> 19) & 0x0000007F0000007Full;
  const uint64_t quarters = hundreds | ((halves - hundreds * 100) << 16);
  const uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000Full;
  return tens | ((quarters - tens * 10) << 8);
}

constexpr uint64_t kAsciiZeros = 0x3030303030303030ull;
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Infinity and NaN are already mapped to values.
std::string formatByDecimal(float value) {
  std::string out(1, value < 0.0f ? '-' : ' ');
  Decimal d = decimalOf(std::abs(value));
  roundDigits(d, 7);
  dropTrailingZeros(d);
  const int n = static_cast<int>(d.digits.size());
  const int p = d.point;

  if (p <= 7 && n - p <= 7) {
    if (p >= n) {
      out += d.digits;
      out.append(static_cast<size_t>(p - n), '0');
    } else if (p > 0) {
      out.append(d.digits, 0, static_cast<size_t>(p));
      out += '.';
      out.append(d.digits, static_cast<size_t>(p));
    } else {
      out += '.';
      out.append(static_cast<size_t>(-p), '0');
      out += d.digits;
    }
  } else {
    out += d.digits[0];
    if (n > 1) {
      out += '.';
      out.append(d.digits, 1);
    }
    out += 'E';
    out += twoDigitExponent(p - 1);
  }
  out += ' ';
  return out;
}

float printable(float value) {
  if (std::isnan(value)) return 0.0f;
  if (std::isinf(value)) return std::copysign(std::numeric_limits<float>::max(), value);
  return value;
}

// Writes at `text` + `len` the text of seven significant digits (`seven`,
// 10^6 .. 10^7 - 1) with `p` of them before the decimal point, and the
// trailing blank; the new length. Runs of up to seven characters are
// copied eight at a time (the text has room), from digit and zero strings
// padded to match.
size_t writeSevenDigits(char* text, size_t len, uint32_t seven, int p) {
  char digits[16] = {};
  int n = 7;
  if constexpr (kLittleEndian) {
    // digitBytes(seven) holds a leading 0 and then the seven digits;
    // trailing zeros are the highest zero bytes.
    const uint64_t d = digitBytes(seven) >> 8;
    n = 8 - std::countl_zero(d) / 8;
    const uint64_t ascii = d + (kAsciiZeros >> 8);
    std::memcpy(digits, &ascii, 8);
  } else {
    writeDigits(digits, seven, 7);
    while (n > 1 && digits[n - 1] == '0') --n;
  }
  static constexpr char kZeros[16] = {'0', '0', '0', '0', '0', '0', '0', '0'};
  auto put = [&](const char* from, int count) {
    std::memcpy(text + len, from, 8);
    len += static_cast<size_t>(count);
  };
  if (p <= 7 && n - p <= 7) {
    if (p >= n) {
      put(digits, n);
      put(kZeros, p - n);
    } else if (p > 0) {
      put(digits, p);
      text[len++] = '.';
      put(digits + p, n - p);
    } else {
      text[len++] = '.';
      put(kZeros, -p);
      put(digits, n);
    }
  } else {
    text[len++] = digits[0];
    if (n > 1) {
      text[len++] = '.';
      put(digits + 1, n - 1);
    }
    const int e = p - 1;
    text[len++] = 'E';
    text[len++] = e < 0 ? '-' : '+';
    const int a = std::abs(e);
    if (a >= 100) text[len++] = static_cast<char>('0' + a / 100);
    text[len++] = static_cast<char>('0' + a / 10 % 10);
    text[len++] = static_cast<char>('0' + a % 10);
  }
  text[len++] = ' ';
  return len;
}

// Rounding nine significant digits half up at the eighth is adding 50 and
// dropping two; a carry into an eighth digit is one more before the point.
size_t writeNineDigitsRounded(char* text, size_t len, uint64_t nine, int p) {
  auto seven = static_cast<uint32_t>((nine + 50) / 100);
  if (seven == 10000000u) {
    seven = 1000000u;
    ++p;
  }
  return writeSevenDigits(text, len, seven, p);
}

}  // namespace

// Infinity (only reachable through arithmetic without a result) shows as the
// largest float, NaN as zero, so no such value ever reaches a screen or a file
// as text the reader could not take back.
std::string formatNumber(float value) {
  char text[kNumberTextMax];
  return std::string(text, formatNumberInto(text, value));
}

// Quicker ways give the general way's text for nearly every value a data
// file holds, without building a digit string; formatNumberByDecimal is that
// general way, kept for every other value and for checking these against.
size_t formatNumberInto(char* text, float value) {
  value = printable(value);
  const float magnitude = std::abs(value);
  size_t len = 0;
  text[len++] = value < 0.0f ? '-' : ' ';

  if (magnitude >= 1.0f && magnitude < 1e7f) {
    const auto whole = static_cast<uint32_t>(magnitude);
    const int d = digitCount(whole);  // digits before the point
    // A whole number (a date, a count of issues) is its own seven-digit text.
    if (static_cast<float>(whole) == magnitude) {
      if constexpr (kLittleEndian) {
        const uint64_t ascii = (digitBytes(whole) + kAsciiZeros) >> (8 * (8 - d));  // its d digits
        std::memcpy(text + len, &ascii, 8);
      } else {
        writeDigits(text + len, whole, d);
      }
      len += static_cast<size_t>(d);
      text[len++] = ' ';
      return len;
    }
    // A price: 10^(d-1) <= value < 10^d, so its nine digits are value x
    // 10^(9-d), found as nineDigits finds them: the float is m x 2^-k
    // (1 <= k <= 23 here), m x 10^(9-d) fits in 64 bits, and the bits shifted
    // out decide the rounding, ties to even.
    uint32_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
    const int k = 150 - static_cast<int>(bits >> 23);
    static constexpr uint64_t kPow10[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
                                          100000000ull};
    const uint64_t scaled = m * kPow10[9 - d];
    uint64_t nine = scaled >> k;
    const uint64_t rest = scaled & ((uint64_t{1} << k) - 1);
    const uint64_t half = uint64_t{1} << (k - 1);
    if (rest > half || (rest == half && (nine & 1u) != 0)) ++nine;
    return writeNineDigitsRounded(text, len, nine, d);
  }
  if (magnitude == 0.0f) {
    text[len++] = '0';
    text[len++] = ' ';
    return len;
  }

  uint32_t nine = 0;
  int power = 0;
  if (nineDigits(magnitude, nine, power)) return writeNineDigitsRounded(text, len, nine, power + 1);

  const std::string general = formatByDecimal(value);
  std::memcpy(text, general.data(), general.size());
  return general.size();
}

std::string valueText(float value) {
  const std::string text = formatNumber(value);
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string formatNumberByDecimal(float value) { return formatByDecimal(printable(value)); }

// Texts longer than 12 characters (magnitudes from 1E9 up) keep the "%" form:
// the whole text, unpadded, so the value is never cut.
std::string formatPriceField(float value) {
  value = printable(value);

  Decimal d = decimalOf(std::abs(value));
  roundDigits(d, d.point + 2);

  std::string text;
  if (value < 0.0f) text += '-';
  if (isZero(d) || d.point <= 0) {
    text += '0';
  } else {
    for (int i = 0; i < d.point; ++i) text += digitAt(d, i);
  }
  text += '.';
  const int first = isZero(d) ? 1 : d.point;  // index of the tenths digit
  text += digitAt(d, first);
  text += digitAt(d, first + 1);

  if (text.size() <= 8) return std::string(8 - text.size(), ' ') + text;
  return "%" + text;
}

// Called for every point of a chart, so without a call into the maths
// library: inside the 16-bit range the truncated whole number is exact and
// so is the remainder (value and truncation share their leading bits).
int16_t roundHalfAway(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 32767.0f) return 32767;
  if (value <= -32768.0f) return -32768;
  const int whole = static_cast<int>(value);
  const float rest = value - static_cast<float>(whole);
  const int r = whole + (rest >= 0.5f ? 1 : rest <= -0.5f ? -1 : 0);
  return static_cast<int16_t>(std::clamp(r, -32768, 32767));
}

// Rounds into -32768..32767 exactly when inside the two halves beyond them.
bool fitsInt16(float value) { return value > -32768.5f && value < 32767.5f; }

}  // namespace qv
