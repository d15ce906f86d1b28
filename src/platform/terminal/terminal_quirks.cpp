// The quirks table and the back-end choice.
#include "platform/terminal/terminal_quirks.h"

#include <cstdlib>

namespace qv {

const std::vector<TerminalQuirk>& terminalQuirks() {
  static const std::vector<TerminalQuirk> kTable = {
      {.versionPrefix = "XTerm(",
       .belowVersion = 369,
       .sixelDisplayModeInverted = true,
       .why = "xterm before patch 369 had sixel display mode (80) the wrong way round; 369 made ?80h "
              "stop scrolling, as on the VT340"},
      {.versionPrefix = "XTerm(",
       .defaultCellWidth = 6,
       .defaultCellHeight = 13,
       .why = "xterm answers no window-size query (CSI 14/16/18 t) unless allowWindowOps is set, and the "
              "kernel window size may carry no pixels; its default font 'fixed' is 6 x 13. It also ignores "
              "the sixel aspect parameter, which does not matter: pixels are declared square"},
      {.versionPrefix = "tmux ",
       .sixelUnusable = true,
       .kittyUnusable = true,
       .why = "tmux answers the device attributes itself (no sixel unless built with it) and drops "
              "graphics it cannot show; it takes an APC string as the pane title, which is why the "
              "kitty query is wrapped in a title push and pop"},
  };
  return kTable;
}

std::string_view backendName(GraphicsBackend b) {
  switch (b) {
    case GraphicsBackend::Kitty: return "kitty graphics";
    case GraphicsBackend::Sixel: return "sixel";
    case GraphicsBackend::Unicode: return "Unicode braille";
  }
  return "?";
}

namespace {

// The version number after the prefix ("XTerm(379)" -> 379); 0 if none.
int versionNumber(std::string_view version, std::string_view prefix) {
  const std::string rest(version.substr(prefix.size()));
  return std::atoi(rest.c_str());
}

std::vector<const TerminalQuirk*> quirksFor(std::string_view version) {
  std::vector<const TerminalQuirk*> out;
  if (version.empty()) return out;
  for (const auto& q : terminalQuirks()) {
    if (version.substr(0, q.versionPrefix.size()) != q.versionPrefix) continue;
    if (q.belowVersion != 0 && versionNumber(version, q.versionPrefix) >= q.belowVersion) continue;
    out.push_back(&q);
  }
  return out;
}

}  // namespace

void resolveCellSize(GraphicsProfile& p, const TerminalReplies& r, const TerminalSize& size) {
  p.cellSizeReported = true;
  if (r.cellWidth > 0 && r.cellHeight > 0) {
    p.cellWidth = r.cellWidth;
    p.cellHeight = r.cellHeight;
    return;
  }
  if (size.columns > 0 && size.rows > 0) {
    if (size.pixelWidth > 0 && size.pixelHeight > 0 && size.pixelWidth >= size.columns && size.pixelHeight >= size.rows) {
      p.cellWidth = size.pixelWidth / size.columns;
      p.cellHeight = size.pixelHeight / size.rows;
      return;
    }
    if (r.textAreaWidth >= size.columns && r.textAreaHeight >= size.rows) {
      p.cellWidth = r.textAreaWidth / size.columns;
      p.cellHeight = r.textAreaHeight / size.rows;
      return;
    }
  }
  p.cellSizeReported = false;
  p.cellWidth = 8;
  p.cellHeight = 16;
  for (const TerminalQuirk* q : quirksFor(r.version))
    if (q->defaultCellWidth > 0) {
      p.cellWidth = q->defaultCellWidth;
      p.cellHeight = q->defaultCellHeight;
    }
}

GraphicsProfile chooseGraphics(const TerminalReplies& r, const TerminalSize& size) {
  GraphicsProfile p;
  p.synchronizedOutput = r.synchronizedOutput;
  resolveCellSize(p, r, size);
  bool sixelUnusable = false, kittyUnusable = false;
  for (const TerminalQuirk* q : quirksFor(r.version)) {
    sixelUnusable = sixelUnusable || q->sixelUnusable;
    kittyUnusable = kittyUnusable || q->kittyUnusable;
    if (q->sixelDisplayModeInverted) {
      p.sixelNoScroll = "\x1b[?80l";
      p.sixelScroll = "\x1b[?80h";
    }
  }
  const std::string who = r.version.empty() ? std::string("the terminal") : r.version;

  if (r.kittyGraphics && !kittyUnusable) {
    p.backend = GraphicsBackend::Kitty;
    return p;
  }
  p.passedOver.push_back(r.kittyGraphics ? "kitty graphics: " + who + " cannot show them"
                                         : "kitty graphics: no reply to the query");
  if (r.hasAttribute(4) && !sixelUnusable) {
    p.backend = GraphicsBackend::Sixel;
    return p;
  }
  p.passedOver.push_back(r.hasAttribute(4) ? "sixel: " + who + " cannot show it"
                                           : r.answeredDeviceAttributes ? "sixel: not in the device attributes"
                                                                        : "sixel: no device attributes");
  p.backend = GraphicsBackend::Unicode;
  return p;
}

}  // namespace qv
