// Key decoding: the common xterm, VT220 and Linux console forms of the
// editing keys, UTF-8 typed text mapped to code page 437, and bracketed paste.
#include "platform/terminal/key_decoder.h"

#include "platform/common/cp437.h"
#include "platform/terminal/escape_scanner.h"

namespace qv {

namespace {

using K = Key::Kind;

Key key(K kind) { return Key{kind, 0}; }
Key charKey(uint8_t ch) { return Key{K::Char, ch}; }

// Keypad keys in application mode (SS3 j..y), in case a terminal starts that way.
std::optional<Key> keypadChar(char final) {
  static constexpr std::string_view kFinals = "jklmnopqrstuvwxyX";
  static constexpr std::string_view kChars = "*+,-./0123456789=";
  const size_t i = kFinals.find(final);
  if (i == std::string_view::npos) return std::nullopt;
  return charKey(static_cast<uint8_t>(kChars[i]));
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, int64_t nowMs) {
  if (at_ > 0 && at_ >= buffer_.size() / 2) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
  buffer_.append(bytes);
  if (!bytes.empty()) lastInputMs_ = nowMs;
}

std::optional<int64_t> KeyDecoder::deadline() const {
  if (at_ >= buffer_.size()) return std::nullopt;
  return lastInputMs_ + timeout_;
}

std::optional<Key> KeyDecoder::keyForCsi(std::string_view params, std::string_view intermediates, char final) {
  // Replies to queries carry a private marker or intermediates; keys do not.
  if (!intermediates.empty()) return std::nullopt;
  if (!params.empty() && (params[0] == '?' || params[0] == '>' || params[0] == '<' || params[0] == '=' ||
                          params[0] == '['))
    return std::nullopt;
  const std::vector<int> n = csiNumbers(params);
  const int first = n.empty() ? 0 : n[0];
  if (final == '~') {
    if (first == 200) pasting_ = true;
    if (first == 201) pasting_ = false;
    if (pasting_ || first == 201) return std::nullopt;
    switch (first) {
      case 1: case 7: return key(K::Home);
      case 4: case 8: return key(K::End);
      case 3: return key(K::Delete);
      default: return std::nullopt;
    }
  }
  if (pasting_) return std::nullopt;
  switch (final) {
    case 'C': return key(K::Right);
    case 'D': return key(K::Left);
    case 'H': return key(K::Home);
    case 'F': return key(K::End);
    default: return std::nullopt;  // Up, Down, function keys, unasked replies
  }
}

std::optional<Key> KeyDecoder::keyForByte(uint8_t b) {
  if (b == '\r') {
    if (at_ < buffer_.size() && buffer_[at_] == '\n') ++at_;  // CR LF is one line end
    return key(K::Enter);
  }
  if (b == '\n') return key(K::Enter);
  if (b >= 0x20 && b < 0x7F) return charKey(b);
  if (pasting_) return std::nullopt;  // pasted control bytes are not editing keys
  switch (b) {
    case 0x7F: case 0x08: return key(K::Backspace);
    case 0x03: return key(K::Break);      // Ctrl-C: the break key
    case 0x01: return key(K::Home);       // Ctrl-A
    case 0x05: return key(K::End);        // Ctrl-E
    case 0x02: return key(K::Left);       // Ctrl-B
    case 0x06: return key(K::Right);      // Ctrl-F
    case 0x04: return key(K::Delete);     // Ctrl-D
    case 0x15: return key(K::Escape);     // Ctrl-U erases the answer, as Esc does
    default: return std::nullopt;         // Tab and other control bytes are not typed
  }
}

std::optional<Key> KeyDecoder::next(int64_t nowMs) {
  using SK = InputSequence::Kind;
  while (at_ < buffer_.size()) {
    const std::string_view rest = std::string_view(buffer_).substr(at_);
    const auto lead = static_cast<uint8_t>(rest[0]);
    const bool timedOut = nowMs - lastInputMs_ >= timeout_;

    if (lead >= 0x80) {
      const Utf8Step step = decodeUtf8(rest);
      if (step.status == Utf8Step::Status::Incomplete && !timedOut) return std::nullopt;
      if (step.status != Utf8Step::Status::Ok) {
        ++at_;
        return charKey('?');
      }
      at_ += step.length;
      return charKey(unicodeToCp437(step.codePoint));
    }

    const InputSequence s = scanSequence(rest);
    switch (s.kind) {
      case SK::Incomplete:
        if (!timedOut) return std::nullopt;
        ++at_;  // nothing more came: the ESC was the Esc key
        if (!pasting_) return key(K::Escape);
        continue;
      case SK::LoneEscape:
        ++at_;
        if (!pasting_) return key(K::Escape);
        continue;
      case SK::Byte:
        ++at_;
        if (auto k = keyForByte(lead)) return k;
        continue;
      case SK::Csi:
        at_ += s.length;
        if (auto k = keyForCsi(s.params, s.intermediates, s.final)) return k;
        continue;
      case SK::Ss3:
        at_ += s.length;
        if (pasting_) continue;
        switch (s.final) {
          case 'C': return key(K::Right);
          case 'D': return key(K::Left);
          case 'H': return key(K::Home);
          case 'F': return key(K::End);
          case 'M': return key(K::Enter);
          default:
            if (auto k = keypadChar(s.final)) return k;
            continue;
        }
      case SK::String:
        at_ += s.length;  // replies (DCS, APC, OSC): never keys
        continue;
    }
  }
  return std::nullopt;
}

}  // namespace qv
