// Sequence boundaries of terminal input (ECMA-48 shapes, plus the Linux
// console's "ESC [ [ A" function keys).
#include "platform/terminal/escape_scanner.h"

namespace qv {

namespace {

constexpr char kEsc = '\x1b';
constexpr size_t kMaxCsi = 64;        // longer "parameters" are garbage, not a sequence
constexpr size_t kMaxString = 65536;  // a control string is cut off here rather than buffered forever

bool isStringIntroducer(char c) { return c == 'P' || c == '_' || c == ']' || c == '^' || c == 'X'; }

}  // namespace

InputSequence scanSequence(std::string_view b) {
  using K = InputSequence::Kind;
  InputSequence s;
  if (b.empty()) return {K::Incomplete, 0, {}, {}, 0};
  if (b[0] != kEsc) return s;
  if (b.size() < 2) return {K::Incomplete, 0, {}, {}, 0};
  const char intro = b[1];
  if (intro == '[') {
    if (b.size() >= 3 && b[2] == '[') {  // Linux console F1..F5: ESC [ [ A..E
      if (b.size() < 4) return {K::Incomplete, 0, {}, {}, 0};
      return {K::Csi, 4, b.substr(2, 1), {}, b[3]};
    }
    size_t i = 2;
    while (i < b.size() && i < kMaxCsi && b[i] >= 0x30 && b[i] <= 0x3F) ++i;
    const size_t paramsEnd = i;
    while (i < b.size() && i < kMaxCsi && b[i] >= 0x20 && b[i] <= 0x2F) ++i;
    if (i >= kMaxCsi) return {K::Csi, i, {}, {}, 0};
    if (i == b.size()) return {K::Incomplete, 0, {}, {}, 0};
    if (b[i] >= 0x40 && b[i] <= 0x7E)
      return {K::Csi, i + 1, b.substr(2, paramsEnd - 2), b.substr(paramsEnd, i - paramsEnd), b[i]};
    return {K::Csi, i, {}, {}, 0};  // broken off by a control byte: drop what came so far
  }
  if (intro == 'O') {
    if (b.size() < 3) return {K::Incomplete, 0, {}, {}, 0};
    if (b[2] >= 0x40 && b[2] <= 0x7E) return {K::Ss3, 3, {}, {}, b[2]};
    return {K::LoneEscape, 1, {}, {}, 0};
  }
  if (isStringIntroducer(intro)) {
    for (size_t i = 2; i < b.size(); ++i) {
      if (i - 2 >= kMaxString) return {K::String, i, b.substr(2, i - 2), {}, intro};
      if (b[i] == '\a') return {K::String, i + 1, b.substr(2, i - 2), {}, intro};
      if (b[i] == kEsc) {
        if (i + 1 == b.size()) return {K::Incomplete, 0, {}, {}, 0};
        if (b[i + 1] == '\\') return {K::String, i + 2, b.substr(2, i - 2), {}, intro};
        return {K::String, i, b.substr(2, i - 2), {}, intro};  // unterminated: ends at the next ESC
      }
    }
    return {K::Incomplete, 0, {}, {}, 0};
  }
  return {K::LoneEscape, 1, {}, {}, 0};
}

std::vector<int> csiNumbers(std::string_view params) {
  std::vector<int> out;
  if (!params.empty() && (params[0] == '?' || params[0] == '>' || params[0] == '<' || params[0] == '='))
    params.remove_prefix(1);
  if (params.empty()) return out;
  int value = 0;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      if (value < 100000000) value = value * 10 + (c - '0');
    } else if (c == ';' || c == ':') {
      out.push_back(value);
      value = 0;
    }
  }
  out.push_back(value);
  return out;
}

}  // namespace qv
