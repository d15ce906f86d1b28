// Frontend: where the dialogue meets the world, chosen by what standard
// input and output are. Output on a terminal: the terminal presenter (and
// the terminal is taken over); otherwise the plain transcript. Keys from the
// terminal when both are one; otherwise answer lines from standard input.
#pragma once
#include <memory>
#include <string>

#include "platform/common/byte_sink.h"
#include "platform/common/key.h"
#include "platform/screen/presenter.h"
#include "platform/terminal/terminal_session.h"

namespace qv {

struct Frontend {
  std::unique_ptr<TerminalSession> terminal;  // null without a terminal
  std::unique_ptr<ByteSink> sink;
  std::unique_ptr<Presenter> presenter;
  std::unique_ptr<KeySource> keys;
  int ttyFd = -1;  // a terminal opened for replies when input is not the terminal

  Frontend() = default;
  Frontend(Frontend&& other) noexcept;
  Frontend& operator=(Frontend&&) = delete;
  ~Frontend();

  // Gives the terminal back now (also done on destruction).
  void close();
};

Frontend openFrontend();

// Tells the user something after the screen is gone (the final error).
void reportAfterEnd(const std::string& text);

// Ends the program by signal `sig` with its default action, as it would
// have ended had the signal not been caught (the terminal is given back first).
[[noreturn]] void endBySignal(int sig);

}  // namespace qv
