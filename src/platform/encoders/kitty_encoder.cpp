// Kitty graphics: APC G commands, payload base64 in chunks of at most 4096
// bytes (m=1 on every chunk but the last), replies suppressed with q=2.
#include "platform/encoders/kitty_encoder.h"

#include <algorithm>

#include "platform/encoders/png_encoder.h"

namespace qv {

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16 |
                       static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8 | static_cast<uint8_t>(bytes[i + 2]);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    uint32_t v = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string encodeKitty(const Bitmap& bitmap, int columns, int rows) {
  constexpr size_t kChunk = 4096;
  const std::string payload = base64(encodePng(bitmap));
  std::string out;
  out.reserve(payload.size() + payload.size() / kChunk * 16 + 96);
  for (size_t at = 0; at < payload.size() || at == 0; at += kChunk) {
    const bool more = at + kChunk < payload.size();
    out += "\x1b_G";
    if (at == 0) {
      // a=T: transmit and place; C=1: the cursor stays where it is.
      out += "a=T,f=100,t=d,q=2,C=1,i=" + std::to_string(kKittyImageId) + ",p=1,c=" + std::to_string(columns) +
             ",r=" + std::to_string(rows) + ",";
    }
    out += more ? "m=1;" : "m=0;";
    out.append(payload, at, std::min(kChunk, payload.size() - std::min(at, payload.size())));
    out += "\x1b\\";
    if (payload.empty()) break;
  }
  return out;
}

std::string_view kittyDelete() { return "\x1b_Ga=d,d=I,i=1,q=2\x1b\\"; }

}  // namespace qv
