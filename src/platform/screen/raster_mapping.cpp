// Raster pixels to screen pixels, per axis, as a table of spans.
#include "platform/screen/raster_mapping.h"

#include <algorithm>

namespace qv {

// Builds, for one axis, a table with the span of raster pixels behind each screen pixel, and
// paints bitmaps through a pair of such tables. Spans come either from the proportional rule or
// from fixed line sizes repeated in every cell, and a shift puts blank pixels in front. Painting
// reads the tables forwards; targetOf searches them backwards, which needs span starts and ends
// that never decrease.
AxisMapping AxisMapping::proportional(int source, int target) {
  AxisMapping m;
  m.source_ = std::max(source, 1);
  target = std::max(target, 1);
  m.sources_.resize(static_cast<size_t>(target));
  for (int t = 0; t < target; ++t) m.sources_[static_cast<size_t>(t)] = sourceSpan(t, m.source_, target);
  return m;
}

AxisMapping AxisMapping::perCell(int cells, const LineSizes& sizes) {
  AxisMapping m;
  m.source_ = 8 * std::max(cells, 1);
  for (int c = 0; c < std::max(cells, 1); ++c)
    for (int k = 0; k < 8; ++k)
      for (int i = 0; i < std::max(sizes[static_cast<size_t>(k)], 1); ++i) m.sources_.push_back({8 * c + k, 8 * c + k + 1});
  return m;
}

AxisMapping AxisMapping::shiftedBy(int pixels) const {
  AxisMapping m = *this;
  pixels = std::max(pixels, 0);
  // An empty span lights nothing, and {0, 0} at the front keeps the table ordered for the searches
  // in targetOf.
  m.sources_.insert(m.sources_.begin(), static_cast<size_t>(pixels), PixelSpan{0, 0});
  m.lead_ += pixels;
  return m;
}

PixelSpan AxisMapping::targetOf(int from, int to) const {
  if (to <= from) return {0, 0};
  // Spans only grow with t: the first screen pixel whose span ends after
  // `from`, and the first whose span starts at or after `to`.
  const auto first = std::partition_point(sources_.begin(), sources_.end(), [&](const PixelSpan& s) { return s.to <= from; });
  const auto last = std::partition_point(first, sources_.end(), [&](const PixelSpan& s) { return s.from < to; });
  return {static_cast<int>(first - sources_.begin()), static_cast<int>(last - sources_.begin())};
}

void mapRasterRows(const ScreenImage& image, const RasterMapping& m, Bitmap& into, int fromRow, int toRow) {
  const int width = std::min(m.width(), into.width);
  fromRow = std::clamp(fromRow, 0, std::min(m.height(), into.height));
  // Clamping from fromRow up turns a reversed range into an empty one.
  toRow = std::clamp(toRow, fromRow, std::min(m.height(), into.height));
  std::vector<uint8_t> line(ScreenImage::kWidth);
  PixelSpan lineRows{-1, -1};
  for (int ty = fromRow; ty < toRow; ++ty) {
    const PixelSpan rows = m.y.sourceOf(ty);
    // When growing, neighbouring target rows often share a source span, so the merged line is
    // reused; the initial {-1, -1} forces the first fill.
    if (rows.from != lineRows.from || rows.to != lineRows.to) {
      litInRows(image, rows, line);
      lineRows = rows;
    }
    for (int tx = 0; tx < width; ++tx) {
      const PixelSpan c = m.x.sourceOf(tx);
      bool on = false;
      for (int sx = c.from; sx < c.to && !on; ++sx) on = line[static_cast<size_t>(sx)] != 0;
      into.set(tx, ty, on);
    }
  }
}

Bitmap mapRaster(const ScreenImage& image, const RasterMapping& m) {
  Bitmap out(m.width(), m.height());
  mapRasterRows(image, m, out, 0, out.height);
  return out;
}

}  // namespace qv
