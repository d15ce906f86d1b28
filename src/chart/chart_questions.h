// The questions of the chart path as data: each prompt exactly as the
// dialogue prints it, what its answer sets and what an empty answer gives.
// The set-up and save dialogues ask with these prompts; the indicator rows
// of the catalogue describe their computations' questions the same way, so
// the companion tool can list them, name them in its errors and check that
// the dialogue asks what the table says.
#pragma once
#include <string_view>

namespace qv {

enum class AnswerKind { Number, Text };

struct Question {
  std::string_view prompt;  // without the "? " the dialogue adds
  AnswerKind kind = AnswerKind::Number;
  std::string_view sets;    // what the answer sets, briefly
  std::string_view empty;   // what an empty answer gives
  // Where the dialogue asks again for an answer it does not take: which
  // answers it takes. Empty: every answer that reads as a number (or text).
  std::string_view takes = {};
};

// The chart set-up, in the order it asks.
inline constexpr Question kAverageQuestion{"NO.DAYS FOR AVG? (DEFAULT=21):", AnswerKind::Number,
                                           "days of the moving average of the close", "21 (so does 0)"};
inline constexpr Question kCentreQuestion{" CENTER THE AVG? (Y/N):", AnswerKind::Text,
                                          "Y or y centres the average; anything else does not", "not centred"};
inline constexpr Question kEnvelopeQuestion{" PERCENT ENVELOPE?:(DEFAULT = 4)", AnswerKind::Number,
                                            "width of the envelope in percent of the average", "4 (so does 0)"};
inline constexpr Question kIndicatorQuestion{"WHICH INDICATOR? (1-27):", AnswerKind::Number, "the indicator",
                                             "4 (so does 0)", "27 or less"};
// After the chart; Y or y asks for the picture's name.
inline constexpr Question kSaveQuestion{"SAVE?(Y/N)", AnswerKind::Text, "Y or y saves the picture", "nothing saved"};
inline constexpr Question kPictureNameQuestion{"PIC. NAME:", AnswerKind::Text, "the picture file's name",
                                               "Bad file name"};

}  // namespace qv
