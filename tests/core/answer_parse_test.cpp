// Reading numeric and text answers and data-file fields.
#include "core/answer_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace qv {
namespace {

constexpr float kMax = std::numeric_limits<float>::max();

// Blanks, tabs and line feeds are dropped even between digits, so "1 5" is 15, and an empty line
// is 0. "D" works as "E", and one type sign may close the number. "&H", "&O" and a bare "&"
// (octal) give signed 16-bit values: &HFFFF is 65535 - 65536 = -1, and &17 is 8 + 7 = 15.
TEST(ParseNumericAnswer, AcceptedForms) {
  const struct {
    const char* line;
    float value;
  } cases[] = {
      {"", 0.0f},
      {"   ", 0.0f},
      {"12", 12.0f},
      {"  12  ", 12.0f},
      {"1 5", 15.0f},
      {"\t1\n2 ", 12.0f},
      {"- 5", -5.0f},
      {"+3", 3.0f},
      {"-.5", -0.5f},
      {"1.", 1.0f},
      {"007", 7.0f},
      {"1E4", 10000.0f},
      {"1e4", 10000.0f},
      {"1.5e-3", 1.5e-3f},
      {"2D2", 200.0f},
      {"2d+2", 200.0f},
      {"1 E 2", 100.0f},
      {"12%", 12.0f},
      {"3.5#", 3.5f},
      {"7!", 7.0f},
      {"1E2!", 100.0f},
      {"0.1", 0.1f},
      {"33.3333", 33.3333f},
      {"16777217", 16777216.0f},  // nearest float, ties to even
      {"3.4028235E38", kMax},
      {"1E-50", 0.0f},            // below the smallest float
      {"0E99999999999999999999", 0.0f},
      {"-0", 0.0f},
      {"&HFF", 255.0f},
      {"&hffff", -1.0f},
      {"&H8000", -32768.0f},
      {"&H7FFF", 32767.0f},
      {"&H 1f", 31.0f},
      {"&O17", 15.0f},
      {"&o177777", -1.0f},
      {"&17", 15.0f},
  };
  for (const auto& c : cases) {
    const NumericAnswer a = parseNumericAnswer(c.line);
    EXPECT_EQ(a.status, NumberStatus::Ok) << '"' << c.line << '"';
    EXPECT_EQ(a.value, c.value) << '"' << c.line << '"';
  }
  // The comparison above cannot tell -0 from 0, so the sign is checked separately.
  EXPECT_FALSE(std::signbit(parseNumericAnswer("-0").value));
}

TEST(ParseNumericAnswer, RejectedForms) {
  // Refused are a second sign, a missing digit after a sign, point or exponent, anything after a
  // type sign, and a sign before "&".
  const char* redo[] = {"12abc", "abc", "1,2", "12,", ",", "1.2.3", "--1", "+-1", ".", "-",
                        "1E", "1E+", "E5", "1e5e5", "12%%", "12%3", "$5", "&", "&H", "&O",
                        "&9", "&HG", "-&H10", "\"12\"", "1\r"};
  for (const char* line : redo) {
    const NumericAnswer a = parseNumericAnswer(line);
    EXPECT_EQ(a.status, NumberStatus::Redo) << '"' << line << '"';
  }
  // The limit applies after rounding: 3.4028235E38 still rounds to the largest float and is
  // accepted, while 3.40282357E38 rounds past it. For "&" forms it is 16 bits, so &H10000 (65536)
  // is one too many.
  const char* overflow[] = {"1E39", "-1E39", "3.40282357E38", "1E99999999999999999999",
                            "99999999999999999999999999999999999999999", "&H10000", "&O200000",
                            "&1000000"};
  for (const char* line : overflow) {
    const NumericAnswer a = parseNumericAnswer(line);
    EXPECT_EQ(a.status, NumberStatus::Overflow) << '"' << line << '"';
  }
  // Letters after an overflowing number: the answer is not a number at all.
  EXPECT_EQ(parseNumericAnswer("1E39X").status, NumberStatus::Redo);
}

// Fields are never refused: the longest number at the start counts, and 0 stands for none. An
// exponent without digits is left out, so "12E+X" is 12. Too large a decimal becomes the largest
// float with its sign, but too large a "&" number becomes 0.
TEST(ParseLeadingNumber, NumberAtTheStartRestIgnored) {
  const struct {
    const char* field;
    float value;
  } cases[] = {
      {"12X", 12.0f},
      {"X", 0.0f},
      {"", 0.0f},
      {" 860105 ", 860105.0f},
      {"-1 ", -1.0f},
      {" .01 ", 0.01f},
      {" 1.677722E+07 ", 16777220.0f},
      {"-1.5E+07rest", -1.5e7f},
      {"12E", 12.0f},
      {"12E+X", 12.0f},
      {"1.2.3", 1.2f},
      {"3,4", 3.0f},
      {"-", 0.0f},
      {"&H1FZ", 31.0f},
      {"1E39", kMax},
      {"-1E39", -kMax},
      {"&H10000", 0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(parseLeadingNumber(c.field), c.value) << '"' << c.field << '"';
}

// A quote counts only as the first character after leading blanks. It then protects commas and
// spaces up to the closing quote or the line's end, and only blanks may follow the closing one.
// Unquoted text may hold quotes but no comma.
TEST(ParseTextAnswer, AcceptedAndRejectedForms) {
  const struct {
    const char* line;
    const char* text;  // nullptr: rejected
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"Y", "Y"},
      {"  abc  ", "abc"},
      {"\t\nDJ.PRN", "DJ.PRN"},
      {"a b", "a b"},
      {"a\t", "a\t"},  // only spaces are trimmed at the end
      {"\"A,B\"", "A,B"},
      {"  \"  x \"  ", "  x "},
      {"\"abc", "abc"},
      {"\"\"", ""},
      {"say \"hi\"", "say \"hi\""},
      {"A,B", nullptr},
      {"A,", nullptr},
      {",", nullptr},
      {"\"A\"B", nullptr},
      {"\"A\",B", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = parseTextAnswer(c.line);
    if (c.text == nullptr) {
      EXPECT_FALSE(got.has_value()) << '"' << c.line << '"';
    } else {
      // Stops the test here, since reading an empty optional on the next line would be undefined.
      ASSERT_TRUE(got.has_value()) << '"' << c.line << '"';
      EXPECT_EQ(*got, c.text) << '"' << c.line << '"';
    }
  }
}

}  // namespace
}  // namespace qv
