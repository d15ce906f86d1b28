// LineKeySource: keys from a script of answers when the input is not a
// terminal. Each line (ended by LF or CR LF; the last may lack its end)
// gives its characters, UTF-8 mapped to code page 437, then Enter. At the
// end of input every further key request ends the program (EndOfInput), so
// a question asked again can never loop.
#pragma once
#include <deque>
#include <string>

#include "platform/common/key.h"

namespace qv {

class LineKeySource : public KeySource {
 public:
  explicit LineKeySource(int fd) : fd_(fd) {}
  Key nextKey() override;

 private:
  bool readLine();  // queues one line's keys; false at the end of input

  int fd_;
  std::string buffer_;
  std::deque<Key> keys_;
  bool ended_ = false;
};

}  // namespace qv
