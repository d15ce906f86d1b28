// SVG text is written by hand: a handful of elements, numbers with at most
// two decimals, the characters escaped. The marks between two texts are one
// layer, grouped by the part they belong to; within a part, lines that go on
// where the last one ended become one polyline.
#include "platform/vector/chart_svg.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/common/cp437.h"
#include "platform/vector/drawing_layers.h"

namespace qv {

namespace {

std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

void appendEscaped(std::string& out, uint8_t ch) {
  switch (ch) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    default: break;
  }
  const char32_t cp = cp437ToUnicode(ch);
  // XML 1.0 takes no control characters; the screen's glyphs for them have
  // no place in a report's text.
  if (cp < 0x20) {
    out += ' ';
    return;
  }
  appendUtf8(out, cp);
}

class SvgWriter {
 public:
  explicit SvgWriter(const VectorStyle& style) : style_(style), place_(style) {
    ink_ = style.light ? "#000" : "#fff";
    paper_ = style.light ? "#fff" : "#000";
  }

  std::string write(const CanvasDrawing& drawing) {
    const std::string w = std::to_string(style_.width);
    const std::string h = std::to_string(style_.height);
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    out_ += "<rect class=\"background\" width=\"" + w + "\" height=\"" + h + "\" fill=\"" + paper_ + "\"/>\n";
    for (const DrawingLayer& layer : drawingLayers(drawing)) {
      if (layer.text != nullptr) {
        text(*layer.text, drawing.parts()[layer.text->part]);
        continue;
      }
      for (const PartMarks& p : layer.parts) {
        strokes(p.lines, drawing.parts()[p.part]);
        dots(p.points, drawing.parts()[p.part]);
      }
    }
    out_ += "</svg>\n";
    return std::move(out_);
  }

 private:
  std::string groupStart(const std::string& part) const {
    return part.empty() ? "<g" : "<g class=\"" + part + "\"";
  }

  void strokes(const std::vector<CanvasLine>& lines, const std::string& part) {
    if (lines.empty()) return;
    out_ += groupStart(part) + " fill=\"none\" stroke=\"" + ink_ + "\" stroke-width=\"" + num(style_.lineWidth) +
            "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    for (const std::vector<OutputPoint>& chain : joinedLines(lines, place_)) {
      if (chain.size() == 2) {
        out_ += "<line x1=\"" + num(chain[0].x) + "\" y1=\"" + num(chain[0].y) + "\" x2=\"" + num(chain[1].x) +
                "\" y2=\"" + num(chain[1].y) + "\"/>\n";
        continue;
      }
      out_ += "<polyline points=\"";
      for (size_t i = 0; i < chain.size(); ++i) {
        if (i > 0) out_ += ' ';
        out_ += num(chain[i].x) + "," + num(chain[i].y);
      }
      out_ += "\"/>\n";
    }
    out_ += "</g>\n";
  }

  void dots(const std::vector<std::pair<float, float>>& points, const std::string& part) {
    if (points.empty()) return;
    out_ += groupStart(part) + " fill=\"" + ink_ + "\">\n";
    const std::string r = num(place_.dotRadius());
    for (const auto& [x, y] : points)
      out_ += "<circle cx=\"" + num(place_.x(x)) + "\" cy=\"" + num(place_.y(y)) + "\" r=\"" + r + "\"/>\n";
    out_ += "</g>\n";
  }

  void text(const CanvasMark& m, const std::string& part) {
    const auto first = std::max(m.column, 1);
    const auto last = std::min(m.column + static_cast<int>(m.chars.size()) - 1, 80);
    if (m.row < 1 || m.row > 25 || last < first) return;
    out_ += groupStart(part) + ">\n";
    out_ += "<rect x=\"" + num(place_.cellLeft(first)) + "\" y=\"" + num(place_.cellTop(m.row)) + "\" width=\"" +
            num(place_.cellWidth() * static_cast<float>(last - first + 1)) + "\" height=\"" +
            num(place_.cellHeight()) + "\" fill=\"" + paper_ + "\"/>\n";
    // Each letter a span of its own at the middle of its cell (a list of
    // places in one text is not read alike everywhere); blanks are left out,
    // so no reader's collapsing of spaces can move a letter.
    const float stretch = place_.textStretch(OutputPlace::kAdvance * place_.fontSize());
    std::string spans;
    for (int c = first; c <= last; ++c) {
      const auto ch = static_cast<uint8_t>(m.chars[static_cast<size_t>(c - m.column)]);
      if (ch == ' ' || ch == 0 || ch == 255) continue;
      spans += "<tspan x=\"" + num(place_.cellCentre(c) / stretch) + "\">";
      appendEscaped(spans, ch);
      spans += "</tspan>";
    }
    if (!spans.empty()) {
      out_ += "<text";
      if (stretch > 1.0f) out_ += " transform=\"scale(" + num(stretch) + ",1)\"";
      out_ += " y=\"" + num(place_.baseline(m.row, kCapHeight * place_.fontSize())) +
              "\" font-family=\"DejaVu Sans Mono, Liberation Mono, Menlo, Consolas, monospace\" font-weight=\"bold\" font-size=\"" +
              num(place_.fontSize()) + "\" text-anchor=\"middle\" fill=\"" + ink_ + "\">" + spans + "</text>\n";
    }
    out_ += "</g>\n";
  }

  // The height of a capital of the usual monospaced fonts, in font sizes.
  static constexpr float kCapHeight = 0.73f;

  VectorStyle style_;
  OutputPlace place_;
  std::string ink_;
  std::string paper_;
  std::string out_;
};

}  // namespace

std::string drawingSvg(const CanvasDrawing& drawing, const VectorStyle& style) { return SvgWriter(style).write(drawing); }

}  // namespace qv
