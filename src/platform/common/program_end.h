// How the program ends: every orderly end (choice 6, a file error, the end of
// input, the break key) unwinds as one of these to main, which shows the
// message, restores the terminal and exits.
#pragma once
#include <string>
#include <utility>

namespace qv {

enum class EndReason { Quit, Error, EndOfInput, Break };

struct ProgramEnd {
  EndReason reason = EndReason::Quit;
  std::string message;  // the system's message for Error ("File not found", ...)
  int exitStatus() const { return reason == EndReason::Quit || reason == EndReason::EndOfInput ? 0 : 1; }
};

// A file error ends the program with the error's message.
[[noreturn]] inline void failWith(std::string message) {
  throw ProgramEnd{EndReason::Error, std::move(message)};
}

}  // namespace qv
