// How the program ends: every orderly end (choice 6, a file error, the end of
// input, the break key) unwinds as one of these to main, which shows the
// message, restores the terminal and exits.
#pragma once
#include <string>
#include <utility>

namespace qv {

// Signal: a termination signal came while the program could still end in
// order (waiting for a data file's lock); it ends by that signal once the
// terminal is given back.
enum class EndReason { Quit, Error, EndOfInput, Break, Signal };

struct ProgramEnd {
  EndReason reason = EndReason::Quit;
  std::string message;  // the system's message for Error ("File not found", ...)
  // For the line on standard error: the file the error concerns and why, in
  // the system's words (strerror) or the program's. The screen shows only
  // the message.
  std::string file = {};
  std::string cause = {};
  int signal = 0;  // for Signal: the signal number
  bool reported = false;  // the line for standard error was written already
  int exitStatus() const { return reason == EndReason::Quit || reason == EndReason::EndOfInput ? 0 : 1; }
};

// A file error ends the program with the error's message.
[[noreturn]] inline void failWith(std::string message, std::string file = {}, std::string cause = {}) {
  throw ProgramEnd{EndReason::Error, std::move(message), std::move(file), std::move(cause)};
}

// The error end as one line for standard error: "FILE: CAUSE (MESSAGE)", or
// as much of it as is known.
inline std::string describeEnd(const ProgramEnd& end) {
  std::string text = end.file.empty() ? std::string() : end.file + ": ";
  if (end.message.empty()) return text + end.cause;
  text += end.cause.empty() ? end.message : end.cause + " (" + end.message + ")";
  return text;
}

}  // namespace qv
