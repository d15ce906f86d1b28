// Sixel encoding of a two-colour bitmap, or of a box of it. Pure: bitmap in,
// bytes out. Pixels are declared square (raster attributes "1;1;W;H), so
// the caller scales; colour 0 is black and colour 1 white, so the picture
// does not depend on the terminal's own colours.
#pragma once
#include <string>

#include "platform/screen/bitmap.h"

namespace qv {

// How the black of a picture gets onto the screen.
enum class SixelBackground {
  // Each band is first filled with colour 0: right on every sixel terminal
  // (some fill unpainted pixels with their own background colour, and only
  // as far as the painted ones reach).
  Painted,
  // P2 = 0: the terminal fills the whole declared raster with colour register
  // 0 (black by default), so only the white pixels cost bytes.
  RegisterFill,
  // mlterm on a black background: it shows its own background under
  // unpainted pixels, but only as far as the picture's sixel data reaches.
  // Only the white pixels cost bytes; the last band runs empty into the last
  // cell column so that the picture covers its whole box; white is defined
  // in the short form mlterm takes, which selects it there (xterm would not).
  TerminalBlack,
};

// How a repaint of part of a picture already shown may be shortened.
struct SixelRepaint {
  // The terminal keeps the colour registers a picture defined for the next
  // ones, and sizes a picture by its data, not its raster attributes
  // (mlterm): the colours are selected without being defined again, and
  // the raster attributes are left out.
  bool registersKept = false;
  // The terminal keeps the colour registers a picture defined for the next
  // ones but sizes pictures by their raster attributes (xterm with shared
  // colour registers): the colours are selected without being defined.
  bool coloursKept = false;
  // TerminalBlack: how many pixel columns the data must reach, so that the
  // picture covers its last cell (0: the full width).
  int reach = 0;
};

// defaultInk: the colour register the terminal draws with until one is
// selected (0: not known). Under the register fill white is then defined
// there and never selected, two bytes less a picture.

// The whole bitmap as one opaque picture.
std::string encodeSixel(const Bitmap& bitmap, SixelBackground background = SixelBackground::Painted,
                        int defaultInk = 0);

// The box x, y, width x height of the bitmap (inside it) as one opaque picture.
std::string encodeSixel(const Bitmap& bitmap, int x, int y, int width, int height, SixelBackground background,
                        SixelRepaint repaint = {}, int defaultInk = 0);

// The colour register the whole bitmap's picture puts white in.
int sixelWhiteRegister(const Bitmap& bitmap, SixelBackground background, int defaultInk = 0);

// The change from `before` to `now` (the same size) in the box x, y, width x
// height, as a transparent picture (P2 = 1) for a terminal that shows the
// pictures under its unpainted pixels: only the pixels that change are
// painted, those turning white with the colour register `white`, those
// turning black with register 0, each as the terminal has it already (the
// caller knows the registers are kept); `white` is selected only when it is
// not the one drawn with before any is selected (`defaultInk`). Bands
// without a change are skipped. `lastBand`: the last band with data (-1:
// nothing changes, and nothing is returned).
std::string encodeSixelChange(const Bitmap& now, const Bitmap& before, int x, int y, int width, int height, int white,
                              int defaultInk, int& lastBand);

}  // namespace qv
