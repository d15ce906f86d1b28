// Where a presenter's bytes go: a file descriptor in the program, a string
// in tests. A terminal adds its size and what happened to it.
#pragma once
#include <string>
#include <string_view>

namespace qv {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

// Writes to a file descriptor, all of it, retrying after interruptions.
// What a failure does is the owner's choice: Drop it (a hung-up terminal:
// the program ends by its own rules, not because nobody is watching), or
// End the program in order (a transcript that can no longer be written): the
// first failure throws ProgramEnd ("Disk full" or "Device I/O Error", with
// the reason), and later writes are dropped so the orderly end can proceed.
class FdSink : public ByteSink {
 public:
  enum class OnFailure { Drop, End };
  explicit FdSink(int fd, OnFailure onFailure = OnFailure::Drop) : fd_(fd), onFailure_(onFailure) {}
  void write(std::string_view bytes) override;

 private:
  int fd_;
  OnFailure onFailure_;
  bool failed_ = false;
};

struct TerminalSize {
  int columns = 80;
  int rows = 25;
  int pixelWidth = 0;   // of the text area; 0: unknown
  int pixelHeight = 0;
};

struct TerminalEvents {
  bool resized = false;
  bool resumed = false;  // continued after a stop: everything must be drawn again
};

class TerminalPort : public ByteSink {
 public:
  virtual TerminalSize size() = 0;
  // What happened since the last call (signals are turned into these).
  virtual TerminalEvents takeEvents() { return {}; }
};

}  // namespace qv
