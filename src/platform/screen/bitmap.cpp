// Scaling the raster: target pixel t covers source pixels
// [t * S / T, (t + 1) * S / T), at least one, in integer arithmetic.
#include "platform/screen/bitmap.h"

#include <algorithm>

namespace qv {

namespace {

struct Span {
  int from;
  int to;
};

Span sourceSpan(int t, int source, int target) {
  const int from = static_cast<int>(static_cast<int64_t>(t) * source / target);
  const int to = static_cast<int>(static_cast<int64_t>(t + 1) * source / target);
  return {from, std::max(to, from + 1)};
}

}  // namespace

void scaleRasterRows(const ScreenImage& image, Bitmap& into, int fromRow, int toRow) {
  fromRow = std::clamp(fromRow, 0, into.height);
  toRow = std::clamp(toRow, 0, into.height);
  std::vector<Span> columns(static_cast<size_t>(into.width));
  for (int x = 0; x < into.width; ++x) columns[static_cast<size_t>(x)] = sourceSpan(x, ScreenImage::kWidth, into.width);
  std::vector<uint8_t> line(ScreenImage::kWidth);
  for (int ty = fromRow; ty < toRow; ++ty) {
    const Span rows = sourceSpan(ty, ScreenImage::kHeight, into.height);
    std::fill(line.begin(), line.end(), 0);
    for (int sy = rows.from; sy < rows.to; ++sy)
      for (int sx = 0; sx < ScreenImage::kWidth; sx += 8) {
        const uint8_t run = image.run(sx, sy);
        if (run == 0) continue;
        for (int b = 0; b < 8; ++b) line[static_cast<size_t>(sx + b)] |= (run >> (7 - b)) & 1u;
      }
    for (int tx = 0; tx < into.width; ++tx) {
      const Span c = columns[static_cast<size_t>(tx)];
      bool on = false;
      for (int sx = c.from; sx < c.to && !on; ++sx) on = line[static_cast<size_t>(sx)] != 0;
      into.set(tx, ty, on);
    }
  }
}

Bitmap scaleRaster(const ScreenImage& image, int width, int height) {
  Bitmap out(std::max(width, 1), std::max(height, 1));
  scaleRasterRows(image, out, 0, out.height);
  return out;
}

RowSpan targetRowsFor(int fromY, int toY, int targetHeight) {
  // Spans grow with t, so the rows that touch [fromY, toY) are one run.
  RowSpan r{targetHeight, 0};
  for (int t = 0; t < targetHeight; ++t) {
    const Span s = sourceSpan(t, ScreenImage::kHeight, targetHeight);
    if (s.to > fromY && s.from < toY) {
      r.from = std::min(r.from, t);
      r.to = t + 1;
    }
  }
  if (r.to == 0) r.from = 0;
  return r;
}

}  // namespace qv
