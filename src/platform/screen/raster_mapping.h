// RasterMapping: which screen pixels show which raster pixels, one axis at a
// time, nearest neighbour. Either proportional (every raster pixel the same
// whole number of screen pixels, or the raster shrunk, a screen pixel lit
// where any raster pixel under it is lit, so no one-pixel line is lost), or
// per text cell: every 8 raster pixels of a cell become the same n screen
// pixels, spread over the cell's lines by the given line sizes
// (even_lines.h), so every raster pixel covers floor(n / 8) or ceil(n / 8).
#pragma once
#include <vector>

#include "platform/screen/bitmap.h"
#include "platform/screen/even_lines.h"

namespace qv {

class AxisMapping {
 public:
  AxisMapping() = default;  // maps nothing
  static AxisMapping proportional(int source, int target);
  static AxisMapping perCell(int cells, const LineSizes& sizes);
  // The same mapping `pixels` screen pixels further on, blank before.
  AxisMapping shiftedBy(int pixels) const;

  int source() const { return source_; }
  int target() const { return static_cast<int>(sources_.size()); }
  int lead() const { return lead_; }  // blank screen pixels before the raster's
  // The raster pixels screen pixel t shows (one, unless shrunk; none in the lead).
  PixelSpan sourceOf(int t) const { return sources_[static_cast<size_t>(t)]; }
  // The screen pixels that show raster pixels [from, to).
  PixelSpan targetOf(int from, int to) const;

 private:
  int source_ = 0;
  int lead_ = 0;
  std::vector<PixelSpan> sources_;  // per screen pixel
};

// The raster at scale 1 unless given otherwise.
struct RasterMapping {
  AxisMapping x = AxisMapping::proportional(ScreenImage::kWidth, ScreenImage::kWidth);
  AxisMapping y = AxisMapping::proportional(ScreenImage::kHeight, ScreenImage::kHeight);
  int width() const { return x.target(); }
  int height() const { return y.target(); }
};

// Recomputes the screen rows [fromRow, toRow) of `into` (at least the
// mapping's size) from the raster; pixels beyond the mapping stay as they are.
void mapRasterRows(const ScreenImage& image, const RasterMapping& mapping, Bitmap& into, int fromRow, int toRow);

// The raster as the mapping shows it.
Bitmap mapRaster(const ScreenImage& image, const RasterMapping& mapping);

}  // namespace qv
