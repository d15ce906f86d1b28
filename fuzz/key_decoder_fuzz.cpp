// Fuzzes the terminal input parsers: the key decoder (fed in pieces at
// varying times, as reads arrive) and the start-up reply parser.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  qv::KeyDecoder decoder(50);
  int64_t now = 0;
  size_t keys = 0;
  for (size_t at = 0; at < all.size();) {
    // The first byte of each piece says how long the piece is and how much time passes.
    const auto control = static_cast<uint8_t>(all[at++]);
    const size_t length = std::min<size_t>(control % 16, all.size() - at);
    decoder.feed(all.substr(at, length), now);
    at += length;
    now += control / 16 * 7;
    while (auto k = decoder.next(now)) {
      if (k->kind == qv::Key::Kind::Char && k->ch == 0) std::abort();  // NUL is never typed
      ++keys;
    }
  }
  while (auto k = decoder.next(now + 1000)) ++keys;
  if (decoder.deadline().has_value()) std::abort();  // after the timeout nothing may wait
  if (keys > size) std::abort();

  qv::ReplyParser replies;
  replies.feed(all);
  if (replies.takeOtherInput().size() > size) std::abort();
  return 0;
}
