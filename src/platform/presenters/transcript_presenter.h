// TranscriptPresenter: the plain UTF-8 record written when the output is not
// a terminal. No escape sequences. Each time an answer is awaited (and at the
// end) the screen is written, if it changed since it was last written:
//
//   --- screen ---            (or "--- screen (graphics) ---")
//   25 lines, the screen's rows, trailing spaces removed
//
// and each answer read is written as one line: "> " and the answer.
// The graphics screen is shown as braille characters, with the characters
// known to be written on it (labels, prompts, answers) as themselves.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/common/byte_sink.h"
#include "platform/screen/presenter.h"

namespace qv {

class TranscriptPresenter : public Presenter {
 public:
  explicit TranscriptPresenter(ByteSink& out) : out_(out) {}

  void awaitingAnswer(const ScreenModel& m) override { writeScreen(m); }
  void answerRead(const ScreenModel& m, std::string_view answer) override;
  void finish(const ScreenModel& m) override { writeScreen(m); }

 private:
  void writeScreen(const ScreenModel& m);

  ByteSink& out_;
  std::optional<uint64_t> writtenGeneration_;
};

}  // namespace qv
