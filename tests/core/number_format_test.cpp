// The number texts of the screen and the data file, the chart price field
// and halves-away rounding.
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/answer_parse.h"

namespace qv {
namespace {

struct FormatCase {
  float value;
  const char* text;
};

TEST(FormatNumber, FixedAndExponentForms) {
  const FormatCase cases[] = {
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {1.0f, " 1 "},
      {-1.0f, "-1 "},
      {0.5f, " .5 "},
      {0.01f, " .01 "},       // 9.99999978E-03 rounds up to a single digit
      {-0.01f, "-.01 "},
      {33.3333f, " 33.3333 "},
      {10000.0f, " 10000 "},
      {860105.0f, " 860105 "},
      {123456.7f, " 123456.7 "},
      {1.0f / 3.0f, " .3333333 "},
      {9999999.0f, " 9999999 "},          // p = 7: still fixed
      {10000000.0f, " 1E+07 "},           // p = 8: exponent form
      {16777216.0f, " 1.677722E+07 "},    // 2^24: 7-digit rounding of an 8-digit value
      {-16777216.0f, "-1.677722E+07 "},
      {99999992.0f, " 9.999999E+07 "},
      {1073741824.0f, " 1.073742E+09 "},  // 2^30
      {1e12f, " 1E+12 "},                 // 999999995904 carries into a new digit
      {1e-23f, " 1E-23 "},
      {1e-7f, " .0000001 "},              // last digit in the seventh decimal place
      {1.5e-7f, " 1.5E-07 "},             // one place further: exponent form
      {0.1234567f, " .1234567 "},
      {0.01234567f, " 1.234567E-02 "},
      {std::numeric_limits<float>::max(), " 3.402823E+38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

TEST(FormatNumber, ValuesWithoutResultStayPrintable) {
  EXPECT_EQ(formatNumber(std::numeric_limits<float>::infinity()), " 3.402823E+38 ");
  EXPECT_EQ(formatNumber(-std::numeric_limits<float>::infinity()), "-3.402823E+38 ");
  EXPECT_EQ(formatNumber(std::numeric_limits<float>::quiet_NaN()), " 0 ");
}

TEST(FormatNumber, WholeNumbersUpToSevenDigitsPrintAsIntegers) {
  for (int i = 0; i <= 9999999; i += 997) {
    EXPECT_EQ(formatNumber(static_cast<float>(i)), " " + std::to_string(i) + " ");
    EXPECT_EQ(formatNumber(static_cast<float>(-i)), (i == 0 ? " " : "-") + std::to_string(i) + " ");
  }
}

// What the data file stores, read back and written again, is the same text:
// the file keeps each value rounded to 7 significant digits.
TEST(FormatNumber, TextReadBackGivesTheSameText) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<uint32_t> bits;
  for (int i = 0; i < 200000; ++i) {
    const uint32_t b = bits(rng);
    const float v = std::bit_cast<float>(b);
    if (!std::isfinite(v)) continue;
    const std::string once = formatNumber(v);
    const float back = parseLeadingNumber(once);
    ASSERT_EQ(formatNumber(back), once) << v;
  }
}

// The quick ways (whole numbers, nine digits found with integers) must give
// the general way's text for every value: random bit patterns, and the
// values data files are full of (whole numbers, cents, eighths, counts),
// with the floats on either side of each.
TEST(FormatNumber, QuickWaysGiveTheGeneralText) {
  std::vector<float> values;
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<uint32_t> bits;
  for (int i = 0; i < 300000; ++i) values.push_back(std::bit_cast<float>(bits(rng)));
  for (int k = -200000; k <= 200000; k += 7) {
    values.push_back(static_cast<float>(k) / 100.0f);
    values.push_back(static_cast<float>(k) / 8.0f);
    values.push_back(static_cast<float>(k) * 50.0f);
  }
  // Powers of ten and the floats just below and above them, where rounding
  // carries into a new digit.
  for (int e = -45; e <= 38; ++e) {
    const float p = std::pow(10.0f, static_cast<float>(e));
    for (float v : {p, 5.0f * p, 9999999.0f * p, 0.99999995f * p}) {
      float below = v, above = v;
      for (int i = 0; i < 40; ++i) {
        values.push_back(below = std::nextafter(below, 0.0f));
        values.push_back(above = std::nextafter(above, std::numeric_limits<float>::infinity()));
      }
    }
  }
  std::uniform_real_distribution<float> prices(1.0f, 1e7f);
  for (int i = 0; i < 200000; ++i) values.push_back(prices(rng));
  values.push_back(std::numeric_limits<float>::infinity());
  values.push_back(std::numeric_limits<float>::quiet_NaN());
  char text[kNumberTextMax];
  for (float v : values)
    for (float w : {v, std::nextafter(v, 0.0f), std::nextafter(v, std::numeric_limits<float>::infinity()), -v}) {
      const std::string general = formatNumberByDecimal(w);
      ASSERT_EQ(formatNumber(w), general) << std::bit_cast<uint32_t>(w);
      ASSERT_EQ(std::string(text, formatNumberInto(text, w)), general) << std::bit_cast<uint32_t>(w);
    }
}

TEST(FormatPriceField, RightAlignedTwoDecimals) {
  const FormatCase cases[] = {
      {0.0f, "    0.00"},
      {0.5f, "    0.50"},
      {-0.5f, "   -0.50"},
      {33.3333f, "   33.33"},
      {10000.0f, "10000.00"},
      {-123.456f, " -123.46"},
      {0.125f, "    0.13"},    // exact half rounds up
      {0.005f, "    0.00"},    // the float lies below the half
      {0.0051f, "    0.01"},
      {0.995f, "    1.00"},    // carry into the integer part
      {99999.99f, "99999.99"},
      {-0.001f, "   -0.00"},   // a negative value keeps its sign
      {-10000.0f, "%-10000.00"},
      {99999.999f, "%100000.00"},
      {123456792.0f, "%123456792.00"},
      {1e12f, "%999999996000.00"},  // longer than 12: still whole, unpadded
  };
  for (const auto& c : cases) EXPECT_EQ(formatPriceField(c.value), c.text) << c.value;
}

TEST(RoundHalfAway, NearestHalvesAwayAndSaturates) {
  const struct {
    float value;
    int16_t rounded;
    bool fits;
  } cases[] = {
      {2.5f, 3, true},
      {-2.5f, -3, true},
      {0.49f, 0, true},
      {0.49999997f, 0, true},  // floor(x + 0.5) would give 1
      {-0.5f, -1, true},
      {1.5f, 2, true},
      {630.0f * 1.0f / 500.0f, 1, true},
      {32767.4f, 32767, true},
      {32767.5f, 32767, false},
      {-32768.4f, -32768, true},
      {-32768.5f, -32768, false},
      {40000.0f, 32767, false},
      {-1e30f, -32768, false},
      {std::numeric_limits<float>::infinity(), 32767, false},
      {std::numeric_limits<float>::quiet_NaN(), 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(roundHalfAway(c.value), c.rounded) << c.value;
    EXPECT_EQ(fitsInt16(c.value), c.fits) << c.value;
  }
}

// Against the library's rounding, at the floats nearest every whole number
// and every half of the 16-bit range and a little beyond.
TEST(RoundHalfAway, AgreesWithTheLibrarysRoundNearEveryHalf) {
  int wrong = 0;
  float first = 0.0f;
  for (int k = -32770; k <= 32770; ++k) {
    for (float centre : {static_cast<float>(k), static_cast<float>(k) + 0.5f}) {
      float v = centre;
      for (int i = 0; i < 3; ++i) v = std::nextafter(v, -1e9f);
      for (int i = 0; i < 7; ++i, v = std::nextafter(v, 1e9f)) {
        const float r = std::round(v);
        const auto want = static_cast<int16_t>(std::clamp(r, -32768.0f, 32767.0f));
        const bool fits = r >= -32768.0f && r <= 32767.0f;
        if (roundHalfAway(v) != want || fitsInt16(v) != fits) {
          if (wrong++ == 0) first = v;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "first at " << first;
}

}  // namespace
}  // namespace qv
