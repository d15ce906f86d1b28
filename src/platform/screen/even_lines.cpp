// Choosing the line sizes of a cell by scoring them against the glyph table.
#include "platform/screen/even_lines.h"

#include <algorithm>
#include <bit>
#include <map>
#include <vector>

#include "platform/screen/font8x8.h"

namespace qv {

namespace {

// The characters whose look matters: the labels, prompts and menus are
// printable ASCII. (Box and block glyphs run to the cell's edges on purpose:
// they have no margin to spare.)
constexpr int kFirstScored = 0x21;
constexpr int kLastScored = 0x7e;

bool lit(int glyph, int along, int across, GlyphAxis axis) {
  const int x = axis == GlyphAxis::Across ? along : across;
  const int y = axis == GlyphAxis::Across ? across : along;
  return ((kFont8x8[glyph][y] >> (7 - x)) & 1) != 0;
}

struct Run {
  int from, length;
};

// Every run along the axis in the scored glyphs: strokes (lit), and gaps
// (blank runs with a stroke on both sides).
struct GlyphRuns {
  std::vector<Run> strokes, gaps;
};

GlyphRuns glyphRuns(GlyphAxis axis) {
  GlyphRuns out;
  for (int g = kFirstScored; g <= kLastScored; ++g)
    for (int across = 0; across < 8; ++across) {
      int lastStrokeEnd = -1;
      for (int at = 0; at < 8;) {
        if (!lit(g, at, across, axis)) {
          ++at;
          continue;
        }
        int end = at;
        while (end < 8 && lit(g, end, across, axis)) ++end;
        if (lastStrokeEnd >= 0) out.gaps.push_back({lastStrokeEnd, at - lastStrokeEnd});
        out.strokes.push_back({at, end - at});
        lastStrokeEnd = end;
        at = end;
      }
    }
  return out;
}

// Runs that do not come out at the most common screen length of their
// glyph length.
int disagreement(const std::vector<Run>& runs, const LineSizes& sizes) {
  std::map<int, std::map<int, int>> counts;  // glyph length -> screen length -> runs
  for (const Run& r : runs) {
    int screen = 0;
    for (int k = r.from; k < r.from + r.length; ++k) screen += sizes[static_cast<size_t>(k)];
    ++counts[r.length][screen];
  }
  int off = 0;
  for (const auto& [length, bySize] : counts) {
    int total = 0, most = 0;
    for (const auto& [size, n] : bySize) {
      total += n;
      most = std::max(most, n);
    }
    off += total - most;
  }
  return off;
}

}  // namespace

EvenScore scoreLineSizes(const LineSizes& sizes, GlyphAxis axis) {
  const GlyphRuns runs = glyphRuns(axis);
  return {disagreement(runs.strokes, sizes), disagreement(runs.gaps, sizes), static_cast<int>(runs.strokes.size()),
          static_cast<int>(runs.gaps.size())};
}

LineSizes evenLineSizes(int n, GlyphAxis axis) {
  const int base = n / 8, extra = n % 8;
  LineSizes best;
  best.fill(base);
  if (extra == 0) return best;
  const GlyphRuns runs = glyphRuns(axis);
  bool have = false;
  EvenScore bestScore;
  bool bestOnMargin = false;
  // Every choice of the `extra` lines that get one pixel more.
  for (int mask = 0; mask < 256; ++mask) {
    if (std::popcount(static_cast<unsigned>(mask)) != extra) continue;
    LineSizes s;
    for (int k = 0; k < 8; ++k) s[static_cast<size_t>(k)] = base + ((mask >> k) & 1);
    const EvenScore score{disagreement(runs.strokes, s), disagreement(runs.gaps, s)};
    // The margin line has the size the fewest lines have.
    const bool lastIsOdd = ((mask >> 7) & 1) == (extra <= 4 ? 1 : 0);
    const bool better =
        !have || score.strokesOff < bestScore.strokesOff ||
        (score.strokesOff == bestScore.strokesOff &&
         (score.gapsOff < bestScore.gapsOff || (score.gapsOff == bestScore.gapsOff && lastIsOdd && !bestOnMargin)));
    if (better) {
      have = true;
      best = s;
      bestScore = score;
      bestOnMargin = lastIsOdd;
    }
  }
  return best;
}

}  // namespace qv
