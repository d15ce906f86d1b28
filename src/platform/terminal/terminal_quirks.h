// Terminal knowledge as data: what particular terminals do that their
// replies do not tell, one table entry per quirk, and the choice of how the
// graphics screen is shown (kitty graphics, sixel, or Unicode), made from
// the terminal's own replies with the table applied.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/byte_sink.h"
#include "platform/terminal/terminal_replies.h"

namespace qv {

struct TerminalQuirk {
  std::string_view versionPrefix;  // the XTVERSION reply starts with this
  int belowVersion = 0;            // only versions below this number (0: all)
  bool sixelUnusable = false;      // claims or passes sixel but cannot show it
  bool kittyUnusable = false;
  bool sixelDisplayModeInverted = false;  // mode 80 the wrong way round: "?80l" stops scrolling
  int defaultCellWidth = 0;        // the usual cell when no size is reported
  int defaultCellHeight = 0;
  std::string_view why;
};

const std::vector<TerminalQuirk>& terminalQuirks();

enum class GraphicsBackend { Kitty, Sixel, Unicode };
std::string_view backendName(GraphicsBackend b);

struct GraphicsProfile {
  GraphicsBackend backend = GraphicsBackend::Unicode;
  bool synchronizedOutput = false;
  int cellWidth = 8;   // pixels of one cell, as far as known (never 0)
  int cellHeight = 16;
  bool cellSizeReported = false;
  // Sixel only: DECSET/DECRST of mode 80 that keeps an image from scrolling, and the one that undoes it.
  std::string_view sixelNoScroll = "\x1b[?80h";
  std::string_view sixelScroll = "\x1b[?80l";
  // Why each back end before the chosen one was passed over.
  std::vector<std::string> passedOver;
};

// Tries kitty graphics, then sixel, then Unicode (which always works).
GraphicsProfile chooseGraphics(const TerminalReplies& replies, const TerminalSize& size);

// The cell size in pixels from what is known now: the reported cell size,
// else the text area (reported, or from the kernel's window size) divided by
// the cells, else the quirk's default, else 8 x 16.
void resolveCellSize(GraphicsProfile& profile, const TerminalReplies& replies, const TerminalSize& size);

}  // namespace qv
