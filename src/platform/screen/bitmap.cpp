// Scaling the raster, one axis at a time, in integer arithmetic.
#include "platform/screen/bitmap.h"

#include <algorithm>

namespace qv {

// Scales the one-bit raster into a bitmap with one byte per pixel. For each target row, litInRows
// merges the source rows under it into one line, and a target pixel is lit if any pixel of its
// column span is lit in that line. targetSpan answers the reverse question by testing candidates
// with sourceSpan itself, so both directions follow the same rounding.
PixelSpan sourceSpan(int t, int source, int target) {
  const int from = static_cast<int>(static_cast<int64_t>(t) * source / target);
  const int to = static_cast<int>(static_cast<int64_t>(t + 1) * source / target);
  // When growing, both ends can round to the same pixel: 200 rows to 500 give 0 and 0 for t = 0,
  // and the minimum makes that {0, 1} instead of an empty span.
  return {from, std::max(to, from + 1)};
}

PixelSpan targetSpan(int from, int to, int source, int target) {
  if (to <= from || target <= 0) return {0, 0};
  // Spans only grow with t, so the target pixels that touch [from, to) are
  // one run; start near its ends and step to them exactly.
  int first = std::max(0, static_cast<int>(static_cast<int64_t>(from) * target / source) - 1);
  while (first < target && sourceSpan(first, source, target).to <= from) ++first;
  // Rounded up and one further, so the loop only has to step back. Source pixel [1, 2) of 200
  // scaled to 500 starts at 6 here and ends as {3, 5}.
  int last = std::min(target, static_cast<int>((static_cast<int64_t>(to) * target + source - 1) / source) + 1);
  while (last > first && sourceSpan(last - 1, source, target).from >= to) --last;
  return {first, last};
}

void litInRows(const ScreenImage& image, PixelSpan rows, std::vector<uint8_t>& line) {
  line.assign(ScreenImage::kWidth, 0);
  for (int sy = rows.from; sy < rows.to; ++sy)
    for (int sx = 0; sx < ScreenImage::kWidth; sx += 8) {
      const uint8_t run = image.run(sx, sy);
      if (run == 0) continue;
      for (int b = 0; b < 8; ++b) line[static_cast<size_t>(sx + b)] |= (run >> (7 - b)) & 1u;
    }
}

void scaleRasterRows(const ScreenImage& image, Bitmap& into, int fromRow, int toRow, int width, int height) {
  // A width beyond the bitmap is reduced before scaling, so the raster is squeezed to fit rather
  // than cut off.
  width = width > 0 ? std::min(width, into.width) : into.width;
  height = height > 0 ? std::min(height, into.height) : into.height;
  fromRow = std::clamp(fromRow, 0, height);
  toRow = std::clamp(toRow, 0, height);
  std::vector<PixelSpan> columns(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) columns[static_cast<size_t>(x)] = sourceSpan(x, ScreenImage::kWidth, width);
  std::vector<uint8_t> line(ScreenImage::kWidth);
  for (int ty = fromRow; ty < toRow; ++ty) {
    litInRows(image, sourceSpan(ty, ScreenImage::kHeight, height), line);
    for (int tx = 0; tx < width; ++tx) {
      const PixelSpan c = columns[static_cast<size_t>(tx)];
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

}  // namespace qv
