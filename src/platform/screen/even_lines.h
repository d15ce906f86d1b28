// Even text under a scale that is no whole number: when the 8 pixel lines of
// a text cell become n screen pixel lines (n not a multiple of 8), some
// lines get floor(n / 8) screen pixels and the others one more. Which lines
// get which decides how the 8 x 8 glyphs look, so it is chosen against the
// glyph table itself: every stroke of a letter of the same length in the
// font should come out the same length on the screen, the odd size going to
// the cell's blank margin (its last row or column) where the font allows.
#pragma once
#include <array>

namespace qv {

enum class GlyphAxis { Across, Down };  // along a glyph row (x) or a column (y)

using LineSizes = std::array<int, 8>;  // screen pixels of each of the 8 lines

struct EvenScore {
  // Runs of lit glyph pixels along the axis, over the printable characters,
  // that come out at another length than most runs of their length (of
  // `strokeRuns`); then the same for the blank gaps between strokes. 0:
  // every stroke of a length looks alike.
  int strokesOff = 0;
  int gapsOff = 0;
  int strokeRuns = 0;
  int gapRuns = 0;
};

// How even `sizes` keeps the glyphs along `axis`.
EvenScore scoreLineSizes(const LineSizes& sizes, GlyphAxis axis);

// The distribution of n screen pixels (n >= 8) over the 8 lines of a cell
// with the best score: strokes first, then gaps, then the odd size on the
// margin line; n a multiple of 8 gives every line n / 8.
LineSizes evenLineSizes(int n, GlyphAxis axis);

}  // namespace qv
