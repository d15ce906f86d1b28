// Reading typed answers (and data-file fields) as numbers or texts.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qv {

enum class NumberStatus { Ok, Redo, Overflow };

struct NumericAnswer {
  NumberStatus status = NumberStatus::Ok;
  float value = 0.0f;
};

// A whole numeric answer: the number, then nothing but spaces, tabs and line feeds.
NumericAnswer parseNumericAnswer(std::string_view line);

// The longest number at the start of a data-file field (after skipping the
// blanks the answer syntax skips); 0 when it does not start with a number.
float parseLeadingNumber(std::string_view field);

// A text answer; nullopt when it must be rejected ("?Redo from start").
std::optional<std::string> parseTextAnswer(std::string_view line);

}  // namespace qv
