// KeyDecoder: terminal input bytes -> the keys of the line editor. Pure: the
// caller passes the bytes and the clock, so the Esc rule is tested directly.
//
// Esc alone and an escape sequence both begin with ESC; an ESC still
// unfinished `escapeTimeoutMs` after the last byte arrived is the Esc key.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/common/key.h"

namespace qv {

class KeyDecoder {
 public:
  static constexpr int64_t kDefaultEscapeTimeoutMs = 50;

  explicit KeyDecoder(int64_t escapeTimeoutMs = kDefaultEscapeTimeoutMs) : timeout_(escapeTimeoutMs) {}

  void feed(std::string_view bytes, int64_t nowMs);
  // The next complete key, if any. Bytes that are no key (terminal replies,
  // unknown sequences, Up/Down) are skipped.
  std::optional<Key> next(int64_t nowMs);
  // When pending bytes will be decided without more input; nullopt when
  // nothing waits (then only new input can produce a key).
  std::optional<int64_t> deadline() const;

 private:
  std::optional<Key> keyForCsi(std::string_view params, std::string_view intermediates, char final);
  std::optional<Key> keyForByte(uint8_t byte);

  int64_t timeout_;
  std::string buffer_;
  size_t at_ = 0;
  int64_t lastInputMs_ = 0;
  bool pasting_ = false;  // inside a bracketed paste: only text and line ends count
};

}  // namespace qv
