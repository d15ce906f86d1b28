// The transcript: screens and answers, one write per block.
#include "platform/presenters/transcript_presenter.h"

#include "platform/common/cp437.h"
#include "platform/presenters/unicode_renderer.h"

namespace qv {

void TranscriptPresenter::writeScreen(const ScreenModel& m) {
  if (writtenGeneration_ == m.generation) return;
  writtenGeneration_ = m.generation;
  std::string block = m.mode == ScreenMode::Graphics ? "--- screen (graphics) ---\n" : "--- screen ---\n";
  for (const std::string& line : frameLines(composeCells(m), true)) {
    block += line;
    block += '\n';
  }
  out_.write(block);
}

void TranscriptPresenter::answerRead(const ScreenModel& m, std::string_view answer) {
  out_.write("> " + cp437ToUtf8(answer) + "\n");
  // The answer is on the screen now; the next screen shows what it caused.
  writtenGeneration_ = m.generation;
}

}  // namespace qv
