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
// Failures (a closed pipe, a hung-up terminal) are dropped: the program
// ends by its own rules, not because nobody is watching.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override;

 private:
  int fd_;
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
