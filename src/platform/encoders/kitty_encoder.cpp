// Kitty graphics: APC G commands, payload base64 in chunks of at most 4096
// bytes (m=1 on every chunk but the last), replies suppressed with q=2,
// a=T (transmit and place) with C=1 (the cursor stays where it is).
#include "platform/encoders/kitty_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "platform/encoders/png_encoder.h"

namespace qv {

namespace {

// Optional keys are left out at their defaults: id 5, placement 2, z -1 and no cell size give
// "a=T,q=2,C=1,i=5,p=2,z=-1". There is no comma at either end, so callers add their format keys
// and a comma in front.
std::string placementKeys(const KittyPlacement& p) {
  std::string k = "a=T,q=2,C=1,i=" + std::to_string(p.id);
  if (p.placementId > 0) k += ",p=" + std::to_string(p.placementId);
  if (p.z != 0) k += ",z=" + std::to_string(p.z);
  // Columns and rows go out together or not at all; one without the other is ignored.
  if (p.columns > 0 && p.rows > 0) k += ",c=" + std::to_string(p.columns) + ",r=" + std::to_string(p.rows);
  return k;
}

std::string chunked(std::string_view firstKeys, const std::string& payload) {
  constexpr size_t kChunk = 4096;
  std::string out;
  out.reserve(payload.size() + payload.size() / kChunk * 16 + firstKeys.size() + 16);
  // The test for 0 lets an empty payload still send one command with its keys. A payload of 10000
  // bytes goes as 4096, 4096 and 1808; since 4096 is a multiple of four, no base64 group is split.
  for (size_t at = 0; at == 0 || at < payload.size(); at += kChunk) {
    const bool more = at + kChunk < payload.size();
    // m=0 (the last chunk) is the default, so a picture in one chunk goes without it.
    std::string keys(at == 0 ? firstKeys : std::string_view());
    // Later chunks carry no keys but m, so the comma is needed only in a first chunk that has more
    // to follow.
    if (more || at > 0) keys += std::string(keys.empty() ? "" : ",") + (more ? "m=1" : "m=0");
    out += "\x1b_G";
    out += keys;
    out += ';';
    out.append(payload, std::min(at, payload.size()), std::min(kChunk, payload.size() - std::min(at, payload.size())));
    out += "\x1b\\";
  }
  return out;
}

}  // namespace

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // Each byte is made unsigned first; a negative char would otherwise spread its sign bits over
    // the neighbouring digits.
    const uint32_t v = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16 |
                       static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8 | static_cast<uint8_t>(bytes[i + 2]);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // One byte left over gives two digits and "==", two give three digits and "=": "M" becomes
  // "TQ==", "Ma" becomes "TWE=".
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

std::string encodeKitty(const Bitmap& bitmap, const KittyPlacement& placement) {
  return chunked("f=100," + placementKeys(placement), base64(encodePng(bitmap)));
}

std::string encodeKittyBox(const Bitmap& bmp, int x0, int y0, int width, int height, const KittyPlacement& placement) {
  // The corner is clamped before the size, whose limit depends on it. With a bitmap 640 wide, x0 =
  // 700 becomes 640 and the width 1: a box outside the bitmap shrinks to black pixels, which the
  // bounds test in the loop keeps from being read.
  x0 = std::clamp(x0, 0, bmp.width);
  y0 = std::clamp(y0, 0, bmp.height);
  width = std::clamp(width, 1, std::max(bmp.width - x0, 1));
  height = std::clamp(height, 1, std::max(bmp.height - y0, 1));
  Bitmap box(width, height);
  std::string rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, '\0');
  size_t at = 0;
  for (int y = y0; y < y0 + height; ++y)
    for (int x = x0; x < x0 + width; ++x, at += 3)
      if (x < bmp.width && y < bmp.height && bmp.at(x, y)) {
        rgb.replace(at, 3, 3, '\xff');
        box.set(x - x0, y - y0, true);
      }
  // Goes in as the room available and comes back as the bytes written, hence the resize
  // afterwards.
  uLongf packedSize = compressBound(static_cast<uLong>(rgb.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rgb.data()),
                static_cast<uLong>(rgb.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("the picture could not be compressed");
  packed.resize(packedSize);
  // A PNG packs eight pixels a byte but carries some 60 bytes of chunks:
  // shorter for all but the smallest boxes.
  const std::string png = encodePng(box);
  // Comparing before base64 is enough, as the longer input never encodes shorter.
  if (png.size() < packed.size()) return chunked("f=100," + placementKeys(placement), base64(png));
  // Raw RGB has no header, so its size must be sent as s and v; a PNG carries its own.
  const std::string keys =
      "f=24,o=z,s=" + std::to_string(width) + ",v=" + std::to_string(height) + "," + placementKeys(placement);
  return chunked(keys, base64(packed));
}

// The capital Z also frees the image data; a small z would remove only the placements.
std::string kittyDeleteLayer(int z) { return "\x1b_Ga=d,d=Z,z=" + std::to_string(z) + ",q=2\x1b\\"; }

std::string_view kittyDeleteAll() { return "\x1b_Ga=d,d=A,q=2\x1b\\"; }

}  // namespace qv
