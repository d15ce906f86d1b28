// GraphicsProfile: what the terminal presenter knows about showing the
// graphics screen on this terminal - which back end, the size of a cell in
// pixels and how sure that is, the largest picture the terminal takes, and
// the sixel habits that differ between terminals. Filled from the
// terminal's replies with the quirks table applied (terminal/terminal_quirks).
#pragma once
#include <string>
#include <vector>

#include "platform/encoders/sixel_encoder.h"

namespace qv {

enum class GraphicsBackend { Kitty, Sixel, Unicode };

// Where a sixel drawn at a cell leaves the cursor: in that column, on the
// row below the last one the picture covers (mlterm) or on the row of its
// last pixel row (xterm); else not known.
enum class SixelCursor { Unknown, BelowPicture, OnLastRow };

struct GraphicsProfile {
  GraphicsBackend backend = GraphicsBackend::Unicode;
  bool synchronizedOutput = false;

  int cellWidth = 8;  // pixels of one cell (never 0)
  int cellHeight = 16;
  bool cellSizeKnown = false;  // said by the terminal or the kernel, not guessed

  // The largest picture the terminal says it accepts (0: it said nothing).
  int maxPictureWidth = 0;
  int maxPictureHeight = 0;
  // The graphics area the terminal reported at start-up (0: none). It
  // describes the window of that moment, so a resize drops it.
  int areaWidth = 0;
  int areaHeight = 0;

  // Sixel: bytes that make the terminal draw a sixel at the cursor (scrolling
  // mode) before the first picture, and bytes that give back the mode it had.
  std::string sixelAtCursor = "\x1b[?80l";
  std::string sixelModeRestore{};
  SixelBackground sixelBackground = SixelBackground::Painted;
  // The terminal keeps a picture's colour registers for the next and sizes
  // pictures by their data, so repaints need no definitions or raster.
  bool sixelRegistersKept = false;
  // The terminal's colour registers are shared between pictures (xterm with
  // mode 1070 reset), so a repaint selects the whole picture's colours
  // without defining them again; it still declares its raster.
  bool sixelColoursShared = false;
  // The terminal shows earlier pictures under a picture's unpainted pixels
  // (P2 = 1), so a repaint may paint only the pixels that change.
  bool sixelShowsBelow = false;
  // The colour register a sixel draws with until one is selected (0: not known).
  int sixelDefaultInk = 0;
  SixelCursor sixelCursor = SixelCursor::Unknown;

  // Why each back end before the chosen one was passed over.
  std::vector<std::string> passedOver{};
};

}  // namespace qv
