// Keys as the line editor sees them, and where they come from.
#pragma once
#include <cstdint>

namespace qv {

struct Key {
  enum class Kind { Char, Enter, Backspace, Escape, Left, Right, Home, End, Delete, Break };
  Kind kind = Kind::Char;
  uint8_t ch = 0;  // code page 437 byte for Kind::Char
};

// A source of keys. At the end of input it throws ProgramEnd{EndOfInput}.
class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual Key nextKey() = 0;
};

}  // namespace qv
