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

// The raster scaled to width x height. Each target pixel is set when any
// raster pixel under it is set, so one-pixel lines survive shrinking.
Bitmap scaleRaster(const ScreenImage& image, int width, int height);

// Recomputes only the target rows [fromRow, toRow) of `into` (already sized).
void scaleRasterRows(const ScreenImage& image, Bitmap& into, int fromRow, int toRow);

// The target rows that show raster rows [fromY, toY).
struct RowSpan {
  int from = 0;
  int to = 0;
};
RowSpan targetRowsFor(int fromY, int toY, int targetHeight);

}  // namespace qv
