// ScreenImage: the 16 384 bytes holding every pixel of the 640 x 200 graphics
// screen. This class alone knows the interleaved layout: pixel (x, y) is bit
// 7 - (x mod 8) of byte 8192 * (y mod 2) + 80 * (y / 2) + x / 8.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace qv {

class ScreenImage {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 200;
  static constexpr size_t kBytes = 16384;

  static constexpr size_t byteIndex(int x, int y) {
    return 8192u * static_cast<size_t>(y % 2) + 80u * static_cast<size_t>(y / 2) + static_cast<size_t>(x / 8);
  }
  static constexpr uint8_t bitMask(int x) { return static_cast<uint8_t>(0x80u >> (x % 8)); }
  static constexpr bool onScreen(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

  bool pixel(int x, int y) const { return onScreen(x, y) && (bytes_[byteIndex(x, y)] & bitMask(x)) != 0; }
  void setPixel(int x, int y, bool on) {
    if (!onScreen(x, y)) return;
    uint8_t& b = bytes_[byteIndex(x, y)];
    b = on ? static_cast<uint8_t>(b | bitMask(x)) : static_cast<uint8_t>(b & ~bitMask(x));
  }
  // The eight pixels of one byte-aligned run (x a multiple of 8), bit 7 leftmost.
  uint8_t run(int x, int y) const { return bytes_[byteIndex(x, y)]; }
  void setRun(int x, int y, uint8_t bits) { bytes_[byteIndex(x, y)] = bits; }

  void clear() { bytes_.fill(0); }
  const std::array<uint8_t, kBytes>& bytes() const { return bytes_; }
  std::array<uint8_t, kBytes>& bytes() { return bytes_; }

 private:
  std::array<uint8_t, kBytes> bytes_{};
};

}  // namespace qv
