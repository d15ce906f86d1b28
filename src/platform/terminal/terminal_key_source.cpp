// Reading keys from the terminal.
#include "platform/terminal/terminal_key_source.h"

#include <algorithm>
#include <chrono>

#include "platform/common/program_end.h"

namespace qv {

namespace {

int64_t nowMs() {
  using namespace std::chrono;
  // The steady clock keeps a change of the system time from stretching or cutting short the Esc
  // timeout.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TerminalKeySource::TerminalKeySource(TerminalSession& session, TerminalPresenter& presenter, std::string typedAhead,
                                     int64_t escapeTimeoutMs)
    : session_(session), presenter_(presenter), decoder_(escapeTimeoutMs) {
  if (!typedAhead.empty()) decoder_.feed(typedAhead, nowMs());
}

Key TerminalKeySource::nextKey() {
  for (;;) {
    // Runs before each decoded key is judged, so tooSmall() reflects a resize that ended the last
    // wait.
    presenter_.refresh();
    if (auto key = decoder_.next(nowMs())) {
      if (presenter_.tooSmall() && key->kind != Key::Kind::Break) continue;
      return *key;
    }
    int timeout = -1;
    // Without a deadline, -1 waits indefinitely. The extra millisecond carries the wait past the
    // deadline: 25 ms left gives 26, an overdue one gives 1.
    if (auto due = decoder_.deadline()) timeout = static_cast<int>(std::max<int64_t>(*due - nowMs(), 0)) + 1;
    std::string input;
    switch (session_.waitForInput(timeout, input)) {
      case TerminalSession::Wait::Input:
        decoder_.feed(input, nowMs());
        break;
      case TerminalSession::Wait::End:
        throw ProgramEnd{EndReason::EndOfInput, {}};
      case TerminalSession::Wait::Woken:
      // Nothing to feed, but the next round redraws if needed and gives the decoder the later
      // time.
      case TerminalSession::Wait::Timeout:
        break;
    }
  }
}

}  // namespace qv
