// TerminalSession: owns the terminal while the program runs - raw mode, the
// alternate screen, bracketed paste, a hidden cursor - and gives it back
// exactly as found on every way out: a normal end (the destructor or
// restore()), SIGTERM, SIGHUP, SIGINT and SIGQUIT from outside, a crash
// signal (restore, then the signal's own action), and Ctrl-Z (restored while
// stopped, taken over again and redrawn on resume). The handlers use only
// async-signal-safe calls: write(2) of a prepared reset string, tcsetattr.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/common/byte_sink.h"
#include "platform/terminal/terminal_replies.h"

namespace qv {

class TerminalSession : public TerminalPort {
 public:
  // `inFd`: the terminal's input (keys and replies), -1 if it cannot be read;
  // `outFd`: its output. `breakKey`: Ctrl-C comes in as a key (keys are read
  // from this terminal); otherwise Ctrl-C interrupts as usual.
  TerminalSession(int inFd, int outFd, bool breakKey);
  ~TerminalSession() override;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void write(std::string_view bytes) override;
  TerminalSize size() override;
  TerminalEvents takeEvents() override;

  // Sends the start-up query and collects the replies for at most
  // `timeoutMs`; bytes typed meanwhile are returned in `typedAhead`.
  TerminalReplies probe(std::string& typedAhead, int timeoutMs = 1000);

  // Extra bytes for the reset on every exit (deleting pictures and the like).
  void setExitSequence(std::string_view bytes);

  enum class Wait { Input, Woken, Timeout, End };
  // Waits up to `timeoutMs` (-1: no limit) for input or a signal's event.
  Wait waitForInput(int timeoutMs, std::string& input);

  // Gives the terminal back (idempotent). A terminal that answered the
  // start-up query is asked once more after the reset, and its reply
  // awaited (a second at most, as at start-up), so the program ends only
  // after the terminal has acted on the reset: one that reads it after its
  // child has ended may leave the cursor undrawn.
  void restore();

 private:
  int inFd_;
  int outFd_;
  bool active_ = false;
};

}  // namespace qv
