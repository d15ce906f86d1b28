// Sixel: each band of six pixel rows is one line of characters 63 + bits
// (bit 0 topmost). A band is first filled with colour 0 in one repeat,
// then colour 1 is painted over it with run-length repeats.
#include "platform/encoders/sixel_encoder.h"

#include <algorithm>

namespace qv {

namespace {

void appendRun(std::string& out, char c, int count) {
  if (count >= 4) {
    out += '!';
    out += std::to_string(count);
    out += c;
  } else {
    out.append(static_cast<size_t>(count), c);
  }
}

}  // namespace

std::string encodeSixel(const Bitmap& bmp, int paintFrom, int paintTo) {
  if (paintTo < 0) paintTo = bmp.height;
  paintFrom = std::clamp(paintFrom, 0, bmp.height);
  paintTo = std::clamp(paintTo, paintFrom, bmp.height);

  std::string out;
  out.reserve(static_cast<size_t>(bmp.width) * static_cast<size_t>(bmp.height) / 24 + 64);
  // P1 = 9: square pixels for terminals that read it; P2 = 1: unpainted pixels stay as they are.
  out += "\x1bP9;1q\"1;1;";
  out += std::to_string(bmp.width);
  out += ';';
  out += std::to_string(bmp.height);
  out += "#0;2;0;0;0#1;2;100;100;100";

  const int firstBand = paintFrom / 6;
  const int lastBand = paintTo > paintFrom ? (paintTo - 1) / 6 : firstBand - 1;
  std::string line;
  for (int band = 0; band <= lastBand; ++band) {
    if (band > 0) out += '-';
    if (band < firstBand) continue;
    const int y0 = band * 6;
    const int rows = std::min(6, bmp.height - y0);
    const char fill = static_cast<char>(63 + (1 << rows) - 1);
    out += "#0";
    appendRun(out, fill, bmp.width);

    line.clear();
    int lastInk = -1;
    for (int x = 0; x < bmp.width; ++x) {
      int bits = 0;
      for (int k = 0; k < rows; ++k)
        if (bmp.at(x, y0 + k)) bits |= 1 << k;
      line += static_cast<char>(63 + bits);
      if (bits != 0) lastInk = x;
    }
    if (lastInk < 0) continue;
    out += "$#1";
    for (int x = 0; x <= lastInk;) {
      int run = 1;
      while (x + run <= lastInk && line[static_cast<size_t>(x + run)] == line[static_cast<size_t>(x)]) ++run;
      appendRun(out, line[static_cast<size_t>(x)], run);
      x += run;
    }
  }
  out += "\x1b\\";
  return out;
}

}  // namespace qv
