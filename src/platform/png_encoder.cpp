// PNG: signature, IHDR, one IDAT, IEND. The deflate stream is one block with
// the fixed Huffman codes of RFC 1951; matches come from a hash of the next
// three bytes (chains of at most 32), which finds both runs and the row above.
#include "platform/png_encoder.h"

#include <array>
#include <vector>

namespace qv {

namespace {

// Packs a bitmap into filter-prefixed rows, compresses them and wraps the result in chunks that
// carry their own length and checksum. encodePng drives this: its rows go through zlibCompress,
// which replaces repeats with back references found through hash chains and sends every symbol
// through one BitWriter. The writer holds back bits that do not yet fill a byte, so nothing else
// may append to its string until flush has run. The CRC table is the only state kept between
// calls.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  // Bits of `value`, least significant first (deflate's order for extra bits).
  void put(uint32_t value, int count) {
    // At most 7 bits are pending here, so 32 more fit easily. `value` must have no bits above
    // `count`, or they would be mixed into the next field.
    acc_ |= static_cast<uint64_t>(value) << fill_;
    fill_ += count;
    while (fill_ >= 8) {
      out_ += static_cast<char>(acc_ & 0xFF);
      acc_ >>= 8;
      fill_ -= 8;
    }
  }
  // A Huffman code, most significant bit first.
  void putCode(uint32_t code, int length) {
    // put sends the lowest bit first, so the code is mirrored: the 5-bit code 00011 goes in as
    // 11000.
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
    put(reversed, length);
  }
  // Fills the last byte up with zero bits, so that what follows starts on a byte boundary.
  void flush() {
    if (fill_ > 0) out_ += static_cast<char>(acc_ & 0xFF);
    acc_ = 0;
    fill_ = 0;
  }

 private:
  std::string& out_;
  uint64_t acc_ = 0;
  int fill_ = 0;
};

// Takes the whole literal and length alphabet, not just bytes. Symbol 65 becomes 0x71 in 8 bits,
// 144 becomes 0x190 in 9 bits, and 256, the end of the block, seven zero bits.
void putLiteral(BitWriter& w, int symbol) {
  if (symbol <= 143) w.putCode(0x30u + static_cast<uint32_t>(symbol), 8);
  else if (symbol <= 255) w.putCode(0x190u + static_cast<uint32_t>(symbol - 144), 9);
  else if (symbol <= 279) w.putCode(static_cast<uint32_t>(symbol - 256), 7);
  else w.putCode(0xC0u + static_cast<uint32_t>(symbol - 280), 8);
}

// Entry i belongs to symbol 257 + i: the base is the shortest length it covers, and the extra bits
// add the rest.
constexpr std::array<int, 29> kLengthBase = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistBase = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129,
                                           193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097,
                                           6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Needs a length of 3 to 258 and a distance of 1 to 32768, because the searches have no stop below
// the first entry. Length 20 at distance 81 (the row above in a picture 640 wide) gives symbol 269
// with extra value 1 in 2 bits, then distance code 12 with extra value 16 in 5 bits.
void putMatch(BitWriter& w, int length, int distance) {
  int li = 28;
  while (kLengthBase[static_cast<size_t>(li)] > length) --li;
  putLiteral(w, 257 + li);
  w.put(static_cast<uint32_t>(length - kLengthBase[static_cast<size_t>(li)]), kLengthExtra[static_cast<size_t>(li)]);
  int di = 29;
  while (kDistBase[static_cast<size_t>(di)] > distance) --di;
  w.putCode(static_cast<uint32_t>(di), 5);
  w.put(static_cast<uint32_t>(distance - kDistBase[static_cast<size_t>(di)]), kDistExtra[static_cast<size_t>(di)]);
}

uint32_t adler32(std::string_view data) {
  uint32_t a = 1, b = 0;
  for (char c : data) {
    // Reducing at each step keeps both sums below 65521, so each fits its 16-bit half of the
    // result.
    a = (a + static_cast<uint8_t>(c)) % 65521u;
    b = (b + a) % 65521u;
  }
  return (b << 16) | a;
}

uint32_t crc32(std::string_view data) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (char ch : data) c = table[(c ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void putBigEndian(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

void putChunk(std::string& out, std::string_view type, std::string_view data) {
  putBigEndian(out, static_cast<uint32_t>(data.size()));
  // The checksum covers type and data, while the length before it counts the data alone.
  std::string body(type);
  body.append(data);
  out += body;
  putBigEndian(out, crc32(body));
}

}  // namespace

std::string zlibCompress(std::string_view data) {
  constexpr int kWindow = 32768;
  constexpr int kMaxChain = 32;
  constexpr int kHashBits = 15;
  std::string out = "\x78\x01";
  BitWriter w(out);
  w.put(1, 1);  // the last block
  w.put(1, 2);  // fixed Huffman codes

  const int n = static_cast<int>(data.size());
  // `head` has the newest position for each hash and `prev` links a position to the next older
  // one; -1 ends a chain.
  std::vector<int> head(1u << kHashBits, -1);
  std::vector<int> prev(static_cast<size_t>(n), -1);
  auto hashAt = [&](int i) {
    const uint32_t v = static_cast<uint32_t>(static_cast<uint8_t>(data[static_cast<size_t>(i)])) << 16 |
                       static_cast<uint32_t>(static_cast<uint8_t>(data[static_cast<size_t>(i + 1)])) << 8 |
                       static_cast<uint8_t>(data[static_cast<size_t>(i + 2)]);
    // The product wraps at 32 bits and its top 15 bits index `head`. Different triples can share a
    // slot, so candidates are still compared byte by byte.
    return (v * 2654435761u) >> (32 - kHashBits);
  };
  auto insert = [&](int i) {
    // The last two positions have no full triple to hash.
    if (i + 2 >= n) return;
    const uint32_t h = hashAt(i);
    prev[static_cast<size_t>(i)] = head[h];
    head[h] = i;
  };

  int i = 0;
  while (i < n) {
    int bestLength = 0, bestDistance = 0;
    if (i + 2 < n) {
      int candidate = head[hashAt(i)];
      // Chains run from newest to oldest, so the first candidate beyond the window ends the
      // search: the rest are further away.
      for (int chain = 0; candidate >= 0 && i - candidate <= kWindow && chain < kMaxChain; ++chain) {
        int length = 0;
        // A match may run past i into the bytes it produces itself: a long run of zeros matches at
        // distance 1.
        const int limit = std::min(258, n - i);
        while (length < limit && data[static_cast<size_t>(candidate + length)] == data[static_cast<size_t>(i + length)]) ++length;
        // On equal lengths the nearer candidate stays, which needs no more distance bits.
        if (length > bestLength) {
          bestLength = length;
          bestDistance = i - candidate;
          if (length == limit) break;
        }
        candidate = prev[static_cast<size_t>(candidate)];
      }
    }
    if (bestLength >= 3) {
      putMatch(w, bestLength, bestDistance);
      // Positions inside the match are entered too, so later matches can start there.
      for (int k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      putLiteral(w, static_cast<uint8_t>(data[static_cast<size_t>(i)]));
      // Entered only after the search, or the position would find itself at distance 0.
      insert(i);
      ++i;
    }
  }
  putLiteral(w, 256);
  w.flush();
  putBigEndian(out, adler32(data));
  return out;
}

std::string encodePng(const Bitmap& bmp) {
  // Rows are rounded up to whole bytes; the unused low bits of the last byte stay 0.
  const size_t stride = (static_cast<size_t>(bmp.width) + 7) / 8;
  std::string raw;
  raw.reserve((stride + 1) * static_cast<size_t>(bmp.height));
  for (int y = 0; y < bmp.height; ++y) {
    raw += '\0';  // filter type None
    for (size_t bx = 0; bx < stride; ++bx) {
      uint8_t byte = 0;
      for (int b = 0; b < 8; ++b) {
        const int x = static_cast<int>(bx * 8) + b;
        if (x < bmp.width && bmp.at(x, y)) byte |= static_cast<uint8_t>(0x80u >> b);
      }
      raw += static_cast<char>(byte);
    }
  }
  std::string ihdr;
  putBigEndian(ihdr, static_cast<uint32_t>(bmp.width));
  putBigEndian(ihdr, static_cast<uint32_t>(bmp.height));
  // The explicit length keeps the zero bytes, where a plain literal would end at the first one.
  ihdr += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, greyscale, deflate, no filter choice, no interlace

  std::string out = "\x89PNG\r\n\x1a\n";
  putChunk(out, "IHDR", ihdr);
  putChunk(out, "IDAT", zlibCompress(raw));
  putChunk(out, "IEND", {});
  return out;
}

}  // namespace qv
