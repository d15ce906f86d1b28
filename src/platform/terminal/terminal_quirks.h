// Terminal knowledge as data: what particular terminals do that their
// replies do not tell, one table entry per quirk, and the choice of how the
// graphics screen is shown (kitty graphics, sixel, or Unicode), made from
// the terminal's own replies with the table applied.
#pragma once
#include <string_view>
#include <vector>

#include "platform/common/byte_sink.h"
#include "platform/presenters/graphics_profile.h"
#include "platform/terminal/terminal_replies.h"

namespace qv {

struct TerminalQuirk {
  std::string_view versionPrefix = {};  // the XTVERSION reply starts with this
  // For a terminal that gives no version: its device attributes, exactly.
  std::vector<int> deviceAttributes = {};
  int belowVersion = 0;            // only versions below this number (0: all)
  int fromVersion = 0;             // only versions from this number on (0: all)
  bool sixelUnusable = false;      // claims or passes sixel but cannot show it
  bool kittyUnusable = false;
  bool sixelDisplayModeInverted = false;  // mode 80 the wrong way round: "?80h" draws at the cursor
  bool sixelRegisterBackground = false;   // P2 = 0 fills the declared raster with colour register 0
  // Unpainted sixel pixels show the terminal's own background, opaque, as
  // far as the picture's data reaches; so the black may go unpainted where
  // that background is black (asked with OSC 11).
  bool sixelUnpaintedIsBackground = false;
  // Colour registers kept from one picture to the next; a picture's size
  // taken from its data alone (raster attributes ignored).
  bool sixelRegistersKept = false;
  bool sixelShowsBelow = false;  // earlier pictures show under a P2 = 1 picture's unpainted pixels
  // Mode 1070 reset shares colour registers between pictures (a picture's
  // definitions stay for the next).
  bool sixelSharedRegistersMode = false;
  int sixelDefaultInk = 0;  // the colour register a sixel draws with until one is selected (0: not known)
  SixelCursor sixelCursor = SixelCursor::Unknown;  // where a sixel leaves the cursor
  int defaultCellWidth = 0;        // the usual cell when no size is reported
  int defaultCellHeight = 0;
  std::string_view why;
};

const std::vector<TerminalQuirk>& terminalQuirks();

// Tries kitty graphics, then sixel, then Unicode (which always works).
GraphicsProfile chooseGraphics(const TerminalReplies& replies, const TerminalSize& size);

// The cell size in pixels, each axis from the first that knows it: the
// terminal (its cell size reply, its text area, its sixel area where that is
// not cut to the maximum), then the kernel's window size, then the quirk's
// usual cell, else 8 x 16.
void resolveCellSize(GraphicsProfile& profile, const TerminalReplies& replies, const TerminalSize& size);

}  // namespace qv
