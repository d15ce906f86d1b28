// Coverage, not colour, is accumulated (0 nothing to 1 ink); a pixel's
// coverage by a stroke falls off over one pixel at the stroke's edge, so a
// line along an axis that covers whole pixels stays crisp and a slanted one
// is smooth. Text first blanks its cells, as on the screen.
#include "platform/vector/fine_raster.h"

#include <algorithm>
#include <cmath>

#include "platform/common/cp437.h"
#include "platform/screen/font8x8.h"
#include "platform/vector/drawing_layers.h"

namespace qv {

namespace {

// Draws a kept drawing into a grid holding one ink coverage per output pixel and turns that grid
// into grey levels at the end. drawingRaster takes the layers in order: lines and dots become
// strokes, while a text layer goes to drawText, which clears its cells before it adds glyphs.
// Marks are merged by the greater coverage, so only the clearing makes the order of the layers
// matter. The font has to be sized before the first text is drawn, and image is called once all
// layers are in.
class Coverage {
 public:
  Coverage(int w, int h) : w_(w), h_(h), ink_(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0f) {}

  // Keeps the greater value instead of a sum: 0.4 and then 0.7 leave 0.7, so crossing strokes and
  // shared chain joints grow no brighter. Positions off the grid are dropped here, which lets
  // glyphs hang over an edge.
  void add(int x, int y, float c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || c <= 0.0f) return;
    float& v = ink_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
    v = std::fmax(v, std::fmin(c, 1.0f));
  }

  // The stroke around segment a-b, half width `half`, with round ends.
  void stroke(OutputPoint a, OutputPoint b, float half) {
    // Coverage reaches 0 at half + 0.5 from the segment, so this box misses no inked pixel.
    const float reach = half + 1.0f;
    const int x0 = static_cast<int>(std::floor(std::fmin(a.x, b.x) - reach));
    const int x1 = static_cast<int>(std::ceil(std::fmax(a.x, b.x) + reach));
    const int y0 = static_cast<int>(std::floor(std::fmin(a.y, b.y) - reach));
    const int y1 = static_cast<int>(std::ceil(std::fmax(a.y, b.y) + reach));
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    for (int y = std::max(y0, 0); y <= std::min(y1, h_ - 1); ++y)
      for (int x = std::max(x0, 0); x <= std::min(x1, w_ - 1); ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        const float py = static_cast<float>(y) + 0.5f;
        // The nearest point of the segment, as a fraction of its length; a dot has length 0 and
        // must not be divided by it.
        float t = length2 > 0.0f ? ((px - a.x) * dx + (py - a.y) * dy) / length2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const float ex = px - (a.x + t * dx);
        const float ey = py - (a.y + t * dy);
        // With half 0.5, a pixel centre on the line gets 1, one half a pixel away 0.5 and one a
        // full pixel away 0.
        add(x, y, half + 0.5f - std::sqrt(ex * ex + ey * ey));
      }
  }

  void dot(OutputPoint c, float radius) { stroke(c, c, radius); }

  void blank(float left, float top, float width, float height) {
    const int x0 = std::max(static_cast<int>(std::lround(left)), 0);
    const int y0 = std::max(static_cast<int>(std::lround(top)), 0);
    const int x1 = std::min(static_cast<int>(std::lround(left + width)), w_);
    const int y1 = std::min(static_cast<int>(std::lround(top + height)), h_);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ink_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)] = 0.0f;
  }

  // Ink 0.5 becomes level 128, or 127 when light turns the scale round.
  GreyImage image(bool light) const {
    GreyImage g;
    g.width = w_;
    g.height = h_;
    g.pixels.resize(ink_.size());
    for (size_t i = 0; i < ink_.size(); ++i) {
      const auto level = static_cast<uint8_t>(std::lround(ink_[i] * 255.0f));
      g.pixels[i] = light ? static_cast<uint8_t>(255 - level) : level;
    }
    return g;
  }

 private:
  int w_;
  int h_;
  std::vector<float> ink_;
};

// Text is cut to columns 1 to 80: five characters from column 78 fill 78 to 80. Empty text gives
// last < first and clears nothing.
void drawText(Coverage& cov, const CanvasMark& m, const OutputPlace& place, CellFont* font) {
  const int first = std::max(m.column, 1);
  const int last = std::min(m.column + static_cast<int>(m.chars.size()) - 1, 80);
  if (m.row < 1 || m.row > 25 || last < first) return;
  cov.blank(place.cellLeft(first), place.cellTop(m.row), place.cellWidth() * static_cast<float>(last - first + 1),
            place.cellHeight());
  const float baseline = std::round(place.baseline(m.row, font != nullptr ? font->capHeight() : 0.0f));
  for (int c = first; c <= last; ++c) {
    const auto ch = static_cast<uint8_t>(m.chars[static_cast<size_t>(c - m.column)]);
    if (ch == ' ') continue;
    CellFont::Glyph g;
    // A character the font cannot give falls through to the block glyph, one by one.
    if (font != nullptr && font->glyph(cp437ToUnicode(ch), g)) {
      const int penX = static_cast<int>(std::lround(place.cellCentre(c) - g.advance * 0.5f));
      const int top = static_cast<int>(baseline) - g.top;
      for (int r = 0; r < g.rows; ++r)
        for (int b = 0; b < g.width; ++b)
          cov.add(penX + g.left + b, top + r,
                  static_cast<float>(g.coverage[static_cast<ptrdiff_t>(r) * g.pitch + b]) / 255.0f);
      continue;
    }
    // The screen's glyph, each of its pixels a block of the cell.
    const float bw = place.cellWidth() / 8.0f;
    const float bh = place.cellHeight() / 8.0f;
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b) {
        if ((kFont8x8[ch][r] & (0x80 >> b)) == 0) continue;
        const float left = place.cellLeft(c) + bw * static_cast<float>(b);
        const float top = place.cellTop(m.row) + bh * static_cast<float>(r);
        // Edges are rounded, not sizes: blocks 1.5 high from 0 cover rows 0-1, then row 2, leaving
        // no gap.
        for (int y = static_cast<int>(std::lround(top)); y < static_cast<int>(std::lround(top + bh)); ++y)
          for (int x = static_cast<int>(std::lround(left)); x < static_cast<int>(std::lround(left + bw)); ++x)
            cov.add(x, y, 1.0f);
      }
  }
}

}  // namespace

GreyImage drawingRaster(const CanvasDrawing& drawing, const VectorStyle& style, CellFont* font) {
  const OutputPlace place(style);
  Coverage cov(style.width, style.height);
  if (font != nullptr) {
    font->setSize(place.fontSize(), 1.0f);
    // The stretch is worked out from the advance at stretch 1, so the plain size must be set
    // first.
    font->setSize(place.fontSize(), place.textStretch(font->advance()));
  }
  const float half = style.lineWidth * 0.5f;
  for (const DrawingLayer& layer : drawingLayers(drawing)) {
    if (layer.text != nullptr) {
      drawText(cov, *layer.text, place, font);
      continue;
    }
    for (const PartMarks& p : layer.parts) {
      // The test i + 1 < size also keeps an empty chain from wrapping below zero.
      for (const std::vector<OutputPoint>& chain : joinedLines(p.lines, place))
        for (size_t i = 0; i + 1 < chain.size(); ++i) cov.stroke(chain[i], chain[i + 1], half);
      for (const auto& [x, y] : p.points) cov.dot(OutputPoint{place.x(x), place.y(y)}, place.dotRadius());
    }
  }
  return cov.image(style.light);
}

}  // namespace qv
