// Choosing the presenter and the key source.
#include "platform/terminal/frontend.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/presenters/terminal_presenter.h"
#include "platform/presenters/transcript_presenter.h"
#include "platform/terminal/line_key_source.h"
#include "platform/terminal/terminal_key_source.h"
#include "platform/terminal/terminal_quirks.h"

namespace qv {

Frontend::Frontend(Frontend&& other) noexcept
    : terminal(std::move(other.terminal)),
      sink(std::move(other.sink)),
      presenter(std::move(other.presenter)),
      keys(std::move(other.keys)),
      ttyFd(other.ttyFd) {
  other.ttyFd = -1;
}

Frontend::~Frontend() { close(); }

void Frontend::close() {
  if (terminal) terminal->restore();
  if (ttyFd >= 0) {
    ::close(ttyFd);
    ttyFd = -1;
  }
}

Frontend openFrontend() {
  Frontend f;
  const bool outTerminal = ::isatty(STDOUT_FILENO) == 1;
  const bool inTerminal = ::isatty(STDIN_FILENO) == 1;
  if (!outTerminal) {
    // The transcript is the record of the session: losing it ends the session.
    f.sink = std::make_unique<FdSink>(STDOUT_FILENO, FdSink::OnFailure::End);
    f.presenter = std::make_unique<TranscriptPresenter>(*f.sink);
    f.keys = std::make_unique<LineKeySource>(STDIN_FILENO);
    return f;
  }
  int inFd = STDIN_FILENO;
  if (!inTerminal) {
    // Answers come from a script, but the terminal's replies still come from the terminal.
    f.ttyFd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    inFd = f.ttyFd;
  }
  f.terminal = std::make_unique<TerminalSession>(inFd, STDOUT_FILENO, inTerminal);
  std::string typedAhead;
  const TerminalReplies replies = f.terminal->probe(typedAhead);
  auto presenter = std::make_unique<TerminalPresenter>(*f.terminal, chooseGraphics(replies, f.terminal->size()));
  f.terminal->setExitSequence(presenter->exitSequence());
  if (inTerminal) f.keys = std::make_unique<TerminalKeySource>(*f.terminal, *presenter, typedAhead);
  else f.keys = std::make_unique<LineKeySource>(STDIN_FILENO);
  f.presenter = std::move(presenter);
  return f;
}

void reportAfterEnd(const std::string& text) {
  // Typed names may hold control characters; none reaches the terminal.
  std::string shown = text;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  std::fprintf(stderr, "quorvante: %s\n", shown.c_str());
}

void endBySignal(int sig) {
  std::fflush(stderr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  std::_Exit(128 + sig);  // not reached for a signal whose default is to end
}

}  // namespace qv
