// Parsing the replies to the start-up query.
#include "platform/terminal/terminal_replies.h"

#include <algorithm>

#include "platform/terminal/escape_scanner.h"

namespace qv {

bool TerminalReplies::hasAttribute(int a) const {
  return std::find(deviceAttributes.begin(), deviceAttributes.end(), a) != deviceAttributes.end();
}

std::string_view startupQuery() {
  static constexpr std::string_view kQuery =
      "\x1b[?2026$p"                                      // DECRQM: synchronized output?
      "\x1b[22;0t"                                        // push the title (tmux takes APC as a title)
      "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"        // kitty graphics?
      "\x1b[23;0t"                                        // pop the title
      "\x1b[16t"                                          // cell size in pixels
      "\x1b[14t"                                          // text area size in pixels
      "\x1b[>q"                                           // XTVERSION
      "\x1b[?2;1;0S"                                      // XTSMGRAPHICS: sixel area now
      "\x1b[?2;4;0S"                                      // XTSMGRAPHICS: the largest sixel taken
      "\x1b[?80$p"                                        // DECRQM: sixel display mode?
      "\x1b[?1070$p"                                      // DECRQM: private sixel colour registers?
      "\x1b]11;?\x1b\\"                                     // OSC 11: background colour?
      "\x1b[c";                                           // DA1: every terminal answers
  return kQuery;
}

int parseBackgroundReply(std::string_view body) {
  constexpr std::string_view kPrefix = "11;rgb:";
  if (body.substr(0, kPrefix.size()) != kPrefix) return -1;
  body.remove_prefix(kPrefix.size());
  int colour = 0;
  for (int component = 0; component < 3; ++component) {
    const size_t end = component < 2 ? body.find('/') : body.size();
    if (end == std::string_view::npos || end == 0 || end > 4) return -1;
    unsigned value = 0;
    for (char c : body.substr(0, end)) {
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return -1;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    // n hex digits scale 0 .. 16^n - 1 onto 0 .. 255.
    const unsigned full = (1u << (4 * end)) - 1;
    colour = colour * 256 + static_cast<int>((value * 255 + full / 2) / full);
    body.remove_prefix(component < 2 ? end + 1 : end);
  }
  return colour;
}

bool ReplyParser::feed(std::string_view bytes) {
  using SK = InputSequence::Kind;
  buffer_.append(bytes);
  size_t at = 0;
  while (at < buffer_.size()) {
    const std::string_view rest = std::string_view(buffer_).substr(at);
    const InputSequence s = scanSequence(rest);
    if (s.kind == SK::Incomplete) break;
    const std::string_view whole = rest.substr(0, s.length);
    at += s.length;
    if (s.kind == SK::Csi) {
      const std::vector<int> n = csiNumbers(s.params);
      const bool priv = !s.params.empty() && s.params[0] == '?';
      if (priv && s.final == 'c' && s.intermediates.empty()) {
        replies_.deviceAttributes = n;
        replies_.answeredDeviceAttributes = true;
        continue;
      }
      if (priv && s.final == 'y' && s.intermediates == "$" && n.size() >= 2 && n[0] == 2026) {
        replies_.synchronizedOutput = n[1] == 1 || n[1] == 2;
        continue;
      }
      if (priv && s.final == 'y' && s.intermediates == "$" && n.size() >= 2 && n[0] == 80) {
        // 3 and 4 are "permanently" set and reset.
        replies_.sixelDisplayMode = n[1] == 1 || n[1] == 3 ? 1 : n[1] == 2 || n[1] == 4 ? 2 : 0;
        continue;
      }
      if (priv && s.final == 'y' && s.intermediates == "$" && n.size() >= 2 && n[0] == 1070) {
        replies_.privateColourRegisters = n[1] == 1 ? 1 : n[1] == 2 ? 2 : 0;  // permanent states: left alone
        continue;
      }
      if (priv && s.final == 'S' && s.intermediates.empty()) {
        // The replies come in the order asked: the area first, then the maximum.
        // Only "?2;0;W;H" is an answer; a failure ("?2;3;0", or mlterm's
        // "?1;3;0") still takes its place in the order.
        const int which = replies_.graphicsRepliesSeen++;
        if (n.size() >= 4 && n[0] == 2 && n[1] == 0 && n[2] > 0 && n[3] > 0 && which < 2) {
          (which == 0 ? replies_.graphicsAreaWidth : replies_.graphicsMaxWidth) = n[2];
          (which == 0 ? replies_.graphicsAreaHeight : replies_.graphicsMaxHeight) = n[3];
        }
        continue;
      }
      if (!priv && s.final == 't' && n.size() >= 3 && (n[0] == 6 || n[0] == 4)) {
        // A size of 0 means the terminal does not know; keep it as unknown.
        (n[0] == 6 ? replies_.cellHeight : replies_.textAreaHeight) = std::max(n[1], 0);
        (n[0] == 6 ? replies_.cellWidth : replies_.textAreaWidth) = std::max(n[2], 0);
        continue;
      }
      if (!s.params.empty() && s.params[0] == '>' && s.final == 'c') continue;  // DA2, not asked but harmless
    } else if (s.kind == SK::String) {
      if (s.final == '_' && s.params.substr(0, 1) == "G") {
        // "Gi=31;OK" on success, "Gi=31;E..." with an error.
        const size_t semi = s.params.find(';');
        if (s.params.find("i=31") != std::string_view::npos && semi != std::string_view::npos)
          replies_.kittyGraphics = s.params.substr(semi + 1, 2) == "OK";
        continue;
      }
      if (s.final == 'P' && s.params.substr(0, 2) == ">|") {
        replies_.version = std::string(s.params.substr(2));
        continue;
      }
      if (s.final == ']') {
        const int colour = parseBackgroundReply(s.params);
        if (colour >= 0) replies_.background = colour;
        continue;
      }
      continue;  // other control strings are no input either
    }
    other_.append(whole);
  }
  buffer_.erase(0, at);
  return replies_.answeredDeviceAttributes;
}

std::string ReplyParser::takeOtherInput() {
  std::string out = std::move(other_);
  out += buffer_;
  other_.clear();
  buffer_.clear();
  return out;
}

}  // namespace qv
