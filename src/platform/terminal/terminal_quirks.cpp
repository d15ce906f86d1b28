// The quirks table and the back-end choice.
//
// What holds for sixel on every terminal tried (xterm 379 and mlterm 3.9,
// measured under Xvfb with the screenshot drivers beside the project: white
// and gridded sixels of known sizes drawn at chosen cells, the lit pixel rows
// of each screenshot counted, the cursor position asked after each picture):
// - A sixel is drawn at the cursor, its top left pixel for pixel at the
//   cell's top left, so a picture can be placed at any cell.
// - A sixel that reaches the last text row scrolls the screen: xterm moves
//   the cursor to the picture's last row and scrolls when that and one more
//   row do not fit; mlterm moves it below the picture. So pictures stay above
//   the last text row. (Margins set above that row stop mlterm's scroll but
//   not xterm's; mode 8452 likewise. Under display mode, DECSDM, both draw
//   every sixel at the top left whatever the cursor, so no repaint of a few
//   cells could be placed: it is not used.)
// - xterm keeps an earlier picture under the unpainted pixels of a new one;
//   mlterm replaces every cell a new sixel covers (unpainted pixels show its
//   own background, and a picture ends where its painted pixels end, whatever
//   its raster attributes say). So a repaint sends the changed cells' pixels,
//   opaque and covering whole cells, at those cells: right in both, no
//   full-width band or full repaint needed (checked with the real mlterm by
//   the end-to-end tests).
// - xterm gives each picture private colour registers unless mode 1070 is
//   reset (it answers DECRQM "?1070;1$y"); reset, a sixel that defines no
//   colour draws with the one an earlier picture defined in that register
//   (white in register 3, where the default is green), and still fills its
//   declared raster with register 0. So a repaint there needs no colour.
// - mlterm fills P2 = 0 pixels with its own background colour, not colour
//   register 0, so by default the black is painted. A picture there covers
//   the cells its sixel data reaches, empty sixels ("?") included (an 80 x 32
//   patch with one 8 x 6 white block and "!72?" after it, "?" in its last
//   band, blanked all 10 x 2 cells; without them only the one cell). So where
//   it reports a black background (OSC 11) the black goes unpainted and each
//   picture's last band runs empty into its last cell column (a patch's data
//   reaching one pixel into its last cell blanked all of that cell).
#include "platform/terminal/terminal_quirks.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace qv {

const std::vector<TerminalQuirk>& terminalQuirks() {
  static const std::vector<TerminalQuirk> kTable = {
      {.versionPrefix = "XTerm(",
       .belowVersion = 369,
       .sixelDisplayModeInverted = true,
       .why = "xterm before patch 369 had sixel display mode (80) the wrong way round; 369 made ?80h "
              "stop scrolling, as on the VT340, so there ?80h is the mode that draws at the cursor"},
      {.versionPrefix = "XTerm(",
       .sixelRegisterBackground = true,
       .defaultCellWidth = 6,
       .defaultCellHeight = 13,
       .why = "xterm answers no window-size query (CSI 14/16/18 t) unless allowWindowOps is set, and the "
              "kernel window size may carry no pixels; its default font 'fixed' is 6 x 13 (its XTSMGRAPHICS "
              "area, asked first, gives the real size). It fills a P2 = 0 sixel's whole declared raster with "
              "colour register 0 (a red register 0 showed red), so the black costs no bytes. It draws sixel "
              "pixel rows only down to 6 x (floor((rows - 1) x cell height / 6) + 1), with 25 rows exactly "
              "(rows - 1) x cell height + 6: 318 of 325 at 8 x 13, 414 of 425 at 8 x 17, 300 of 312 at "
              "8 x 13 and 24 rows (a white sixel taller than the window at the top left under DECSDM, the "
              "lit rows of the screenshot counted); pictures here stay above the last text row, inside it"},
      {.versionPrefix = "XTerm(",
       .belowVersion = 380,
       .fromVersion = 379,
       .sixelDefaultInk = 3,
       .why = "xterm 379 draws sixel data with colour register 3 until a colour is selected (a sixel that "
              "defines only #3 as white showed white, the same pixels as one that also selects it); other "
              "versions were not tried"},
      {.versionPrefix = "XTerm(",
       .fromVersion = 379,
       .sixelShowsBelow = true,
       .sixelSharedRegistersMode = true,
       .sixelCursor = SixelCursor::OnLastRow,
       .why = "xterm 379 leaves the cursor after a sixel in the column it was drawn from, on the row of "
              "the picture's last pixel row (asked with CSI 6 n after sixels 12 to 300 rows high at several "
              "cells of 8 x 13). A P2 = 1 sixel leaves the pictures under it showing where it paints "
              "nothing (white dots drawn so over a framed picture, after 40 more pictures beside it, "
              "showed both). It answers DECRQM of mode 1070 (private colour registers) as set; reset, "
              "a sixel that defines no colour drew with the one the picture before defined; earlier "
              "versions were not tried"},
      {.deviceAttributes = {63, 1, 2, 3, 4, 6, 7, 15, 18, 22, 29},
       .sixelUnpaintedIsBackground = true,
       .sixelRegistersKept = true,
       .sixelCursor = SixelCursor::BelowPicture,
       .why = "mlterm (3.9) answers no XTVERSION; these device attributes are its own. It shows its "
              "background under unpainted sixel pixels, opaque, up to where the sixel data ends, "
              "whatever P2 and the raster attributes say; a black background there is black for free. "
              "A colour register defined by one sixel keeps its colour in the next (a sixel that selects "
              "an undefined one, or none, draws in the text colour or not at all); a sixel drawn at row R, "
              "column C leaves the cursor at column C of the row below the last it covers (asked with "
              "CSI 6 n after sixels of 1 to 4 bands at several cells)"},
      {.versionPrefix = "tmux ",
       .sixelUnusable = true,
       .kittyUnusable = true,
       .why = "tmux answers the device attributes itself (no sixel unless built with it) and drops "
              "graphics it cannot show; it takes an APC string as the pane title, which is why the "
              "kitty query is wrapped in a title push and pop"},
  };
  return kTable;
}

namespace {

constexpr int kMaxCellSide = 512;  // a silly reply must not make a silly picture

// The version number after the prefix ("XTerm(379)" -> 379); 0 if none.
int versionNumber(std::string_view version, std::string_view prefix) {
  const std::string rest(version.substr(prefix.size()));
  return std::atoi(rest.c_str());
}

std::vector<const TerminalQuirk*> quirksFor(const TerminalReplies& r) {
  std::vector<const TerminalQuirk*> out;
  const std::string_view version = r.version;
  for (const auto& q : terminalQuirks()) {
    if (q.versionPrefix.empty()) {
      if (!version.empty() || q.deviceAttributes.empty() || r.deviceAttributes != q.deviceAttributes) continue;
      out.push_back(&q);
      continue;
    }
    if (version.empty() || version.substr(0, q.versionPrefix.size()) != q.versionPrefix) continue;
    if (q.belowVersion != 0 && versionNumber(version, q.versionPrefix) >= q.belowVersion) continue;
    if (q.fromVersion != 0 && versionNumber(version, q.versionPrefix) < q.fromVersion) continue;
    out.push_back(&q);
  }
  return out;
}

// One axis: total pixels over cells, when that gives a cell of sensible size.
int cellFrom(int pixels, int cells) {
  if (pixels <= 0 || cells <= 0 || pixels < cells) return 0;
  const int cell = pixels / cells;
  return cell <= kMaxCellSide ? cell : 0;
}

}  // namespace

void resolveCellSize(GraphicsProfile& p, const TerminalReplies& r, const TerminalSize& size) {
  // The sixel area is the window cut to the maximum: an axis equal to the
  // maximum may be cut, so it tells nothing about the cells there.
  const bool maxKnown = r.graphicsMaxWidth > 0 && r.graphicsMaxHeight > 0;
  const int areaW = !maxKnown || r.graphicsAreaWidth < r.graphicsMaxWidth ? r.graphicsAreaWidth : 0;
  const int areaH = !maxKnown || r.graphicsAreaHeight < r.graphicsMaxHeight ? r.graphicsAreaHeight : 0;
  auto first = [](std::initializer_list<int> candidates) {
    for (int c : candidates)
      if (c > 0) return c;
    return 0;
  };
  const int w = first({r.cellWidth > 0 && r.cellWidth <= kMaxCellSide ? r.cellWidth : 0,
                       cellFrom(r.textAreaWidth, size.columns), cellFrom(areaW, size.columns),
                       cellFrom(size.pixelWidth, size.columns)});
  const int h = first({r.cellHeight > 0 && r.cellHeight <= kMaxCellSide ? r.cellHeight : 0,
                       cellFrom(r.textAreaHeight, size.rows), cellFrom(areaH, size.rows),
                       cellFrom(size.pixelHeight, size.rows)});
  p.cellSizeKnown = w > 0 && h > 0;
  int guessW = 8, guessH = 16;
  for (const TerminalQuirk* q : quirksFor(r))
    if (q->defaultCellWidth > 0) {
      guessW = q->defaultCellWidth;
      guessH = q->defaultCellHeight;
    }
  p.cellWidth = w > 0 ? w : guessW;
  p.cellHeight = h > 0 ? h : guessH;
}

GraphicsProfile chooseGraphics(const TerminalReplies& r, const TerminalSize& size) {
  GraphicsProfile p;
  p.synchronizedOutput = r.synchronizedOutput;
  resolveCellSize(p, r, size);
  bool sixelUnusable = false, kittyUnusable = false, inverted = false, unpaintedIsBackground = false;
  bool sharedRegistersMode = false;
  for (const TerminalQuirk* q : quirksFor(r)) {
    sixelUnusable = sixelUnusable || q->sixelUnusable;
    kittyUnusable = kittyUnusable || q->kittyUnusable;
    inverted = inverted || q->sixelDisplayModeInverted;
    if (q->sixelRegisterBackground) p.sixelBackground = SixelBackground::RegisterFill;
    unpaintedIsBackground = unpaintedIsBackground || q->sixelUnpaintedIsBackground;
    p.sixelRegistersKept = p.sixelRegistersKept || q->sixelRegistersKept;
    p.sixelShowsBelow = p.sixelShowsBelow || q->sixelShowsBelow;
    sharedRegistersMode = sharedRegistersMode || q->sixelSharedRegistersMode;
    if (q->sixelDefaultInk > 0) p.sixelDefaultInk = q->sixelDefaultInk;
    if (q->sixelCursor != SixelCursor::Unknown) p.sixelCursor = q->sixelCursor;
  }
  // Any other background, or one not told, gets its black painted.
  if (unpaintedIsBackground && r.background == 0 && p.sixelBackground == SixelBackground::Painted)
    p.sixelBackground = SixelBackground::TerminalBlack;
  const std::string who = r.version.empty() ? std::string("the terminal") : r.version;

  if (r.kittyGraphics && !kittyUnusable) {
    p.backend = GraphicsBackend::Kitty;
    return p;
  }
  p.passedOver.push_back(r.kittyGraphics ? "kitty graphics: " + who + " cannot show them"
                                         : "kitty graphics: no reply to the query");
  if (r.hasAttribute(4) && !sixelUnusable) {
    p.backend = GraphicsBackend::Sixel;
    p.maxPictureWidth = r.graphicsMaxWidth;
    p.maxPictureHeight = r.graphicsMaxHeight;
    p.areaWidth = r.graphicsAreaWidth;
    p.areaHeight = r.graphicsAreaHeight;
    // Mode 80 as it draws at the cursor; given back at the end when it was otherwise.
    const int atCursorState = inverted ? 1 : 2;
    p.sixelAtCursor = inverted ? "\x1b[?80h" : "\x1b[?80l";
    if (r.sixelDisplayMode == atCursorState) p.sixelAtCursor.clear();
    else if (r.sixelDisplayMode != 0) p.sixelModeRestore = inverted ? "\x1b[?80l" : "\x1b[?80h";
    // Colour registers shared between pictures spare every repaint the
    // definition of white (a tenth of a small one's bytes), where the mode
    // is known to do that; the terminal gets it back as it was.
    if (sharedRegistersMode && r.privateColourRegisters == 1) {
      p.sixelAtCursor += "\x1b[?1070l";
      p.sixelModeRestore += "\x1b[?1070h";
    }
    p.sixelColoursShared = sharedRegistersMode && r.privateColourRegisters != 0;
    return p;
  }
  p.passedOver.push_back(r.hasAttribute(4) ? "sixel: " + who + " cannot show it"
                                           : r.answeredDeviceAttributes ? "sixel: not in the device attributes"
                                                                        : "sixel: no device attributes");
  p.backend = GraphicsBackend::Unicode;
  return p;
}

}  // namespace qv
