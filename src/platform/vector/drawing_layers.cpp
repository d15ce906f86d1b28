// Layers, parts and chains of a kept drawing.
#include "platform/vector/drawing_layers.h"

#include <map>

namespace qv {

// Splits the marks, in drawing order, into layers, so that a text still covers what came before it
// and nothing later. A text mark gets a layer of its own that holds the mark's address, not a
// copy; points and lines between two texts share one layer, grouped by part. joinedLines takes
// such lines, chains those that start where another ended, and only then maps them to output
// places.
std::vector<DrawingLayer> drawingLayers(const CanvasDrawing& drawing) {
  std::vector<DrawingLayer> layers;
  auto marksOf = [&](size_t part) -> PartMarks& {
    if (layers.empty() || layers.back().text != nullptr) layers.emplace_back();
    std::vector<PartMarks>& parts = layers.back().parts;
    for (PartMarks& p : parts)
      if (p.part == part) return p;
    parts.push_back(PartMarks{part, {}, {}});
    return parts.back();
  };
  for (const CanvasMark& m : drawing.marks()) {
    switch (m.kind) {
      case CanvasMark::Kind::Point:
        if (pointOnScreen(m.x1, m.y1)) marksOf(m.part).points.emplace_back(m.x1, m.y1);
        break;
      case CanvasMark::Kind::Line:
        if (const auto l = lineOnScreen(m.x1, m.y1, m.x2, m.y2)) marksOf(m.part).lines.push_back(*l);
        break;
      case CanvasMark::Kind::Text: {
        DrawingLayer t;
        t.text = &m;
        layers.push_back(std::move(t));
        break;
      }
    }
  }
  return layers;
}

std::vector<std::vector<OutputPoint>> joinedLines(const std::vector<CanvasLine>& lines, const OutputPlace& place) {
  // Chains in screen coordinates first: the ends meet exactly there.
  std::vector<std::vector<std::pair<float, float>>> chains;
  std::map<std::pair<float, float>, size_t> openEnds;
  for (const CanvasLine& l : lines) {
    const std::pair<float, float> from{l.x1, l.y1};
    const std::pair<float, float> to{l.x2, l.y2};
    const auto found = openEnds.find(from);
    // Lines (0,0)-(5,0) and (5,0)-(5,5) become one chain of three points. A line of no length
    // starts its own chain instead of repeating a point.
    if (found != openEnds.end() && from != to) {
      const size_t c = found->second;
      openEnds.erase(found);
      chains[c].push_back(to);
      openEnds[to] = c;
      continue;
    }
    chains.push_back({from, to});
    openEnds[to] = chains.size() - 1;
  }
  std::vector<std::vector<OutputPoint>> out;
  out.reserve(chains.size());
  for (const auto& chain : chains) {
    std::vector<OutputPoint> points;
    points.reserve(chain.size());
    // A closed chain (the frame) has its first and last point as neighbours.
    const size_t n = chain.size();
    const bool closed = n > 2 && chain.front() == chain.back();
    for (size_t i = 0; i < n; ++i) {
      bool vertical = false;
      bool horizontal = false;
      // Here n stands for no neighbour. In a closed chain of five points, the first and last both
      // get neighbours 3 and 1, so they snap alike and the outline still meets.
      const size_t before = i > 0 ? i - 1 : (closed ? n - 2 : n);
      const size_t after = i + 1 < n ? i + 1 : (closed ? 1 : n);
      for (const size_t j : {before, after}) {
        if (j >= n) continue;
        vertical = vertical || chain[j].first == chain[i].first;
        horizontal = horizontal || chain[j].second == chain[i].second;
      }
      OutputPoint p{place.x(chain[i].first), place.y(chain[i].second)};
      // Both ends of an upright line share x and snap alike, keeping it upright; slanted lines
      // alone stay unsnapped.
      if (vertical) p.x = place.snapped(p.x);
      if (horizontal) p.y = place.snapped(p.y);
      points.push_back(p);
    }
    out.push_back(std::move(points));
  }
  return out;
}

}  // namespace qv
