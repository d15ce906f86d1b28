// Bitmap: a two-colour picture of any size, one byte per pixel (0 or 1), and
// the scaling of the 640 x 200 raster to the pixels a terminal shows it in.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/screen/screen_image.h"

namespace qv {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row, top first

  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0) {}
  bool at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0; }
  void set(int x, int y, bool on) {
    pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = on ? 1 : 0;
  }
};

// A run of pixels [from, to) along one axis.
struct PixelSpan {
  int from = 0;
  int to = 0;
};

// Scaling one axis from `source` to `target` pixels: target pixel t shows
// source pixels [t * source / target, (t + 1) * source / target), at least
// one. Growing by a whole number repeats each pixel that many times;
// shrinking lights a target pixel when any source pixel under it is lit, so
// no one-pixel line is lost.
PixelSpan sourceSpan(int t, int source, int target);
// The target pixels that show source pixels [from, to) (the inverse).
PixelSpan targetSpan(int from, int to, int source, int target);

// The raster rows [rows.from, rows.to) as one row of 640 pixels, each 1
// where it is lit in any of them (`line` resized to the width).
void litInRows(const ScreenImage& image, PixelSpan rows, std::vector<uint8_t>& line);

// The raster scaled to width x height by the rule above.
Bitmap scaleRaster(const ScreenImage& image, int width, int height);

// Recomputes only the target rows [fromRow, toRow) of `into` (already
// sized), the raster scaled to width x height at its top left (0: the whole
// of `into`); pixels beyond stay as they are.
void scaleRasterRows(const ScreenImage& image, Bitmap& into, int fromRow, int toRow, int width = 0, int height = 0);

}  // namespace qv
