// Terminal presentation: frames of cells or pictures, coalesced, one write each.
#include "platform/presenters/terminal_presenter.h"

#include <algorithm>
#include <chrono>

#include "platform/encoders/kitty_encoder.h"
#include "platform/encoders/sixel_encoder.h"

namespace qv {

namespace {

constexpr std::string_view kClear = "\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view kSyncBegin = "\x1b[?2026h";
constexpr std::string_view kSyncEnd = "\x1b[?2026l";
constexpr int kMinRows = 24;  // below this the dialogue cannot be shown
constexpr int kMaxPictureSide = 4096;  // a silly cell size reply must not make a silly picture

// Kitty layers, both under the text layer so the cursor shows over them:
// the whole picture, and the patches over it.
constexpr int kKittyPictureZ = -2;
constexpr int kKittyPatchZ = -1;
constexpr int kKittyFirstPatchId = 2;
// A frame this short reaches the terminal in one read: nothing to tear, so
// it goes without the synchronized-output wrapper.
constexpr size_t kUntornFrameBytes = 1024;

int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool cellDiffers(const ScreenImage& a, const ScreenImage& b, int row, int column) {
  for (int y = 8 * row; y < 8 * row + 8; ++y)
    if (a.run(8 * column, y) != b.run(8 * column, y)) return true;
  return false;
}

}  // namespace

TerminalPresenter::TerminalPresenter(TerminalPort& port, GraphicsProfile profile, Clock clock)
    : port_(port), profile_(std::move(profile)), clock_(std::move(clock)) {
  if (!clock_) clock_ = steadyMs;
  size_ = port_.size();
  tooSmall_ = size_.columns < kColumns || size_.rows < kMinRows;
  fit();
}

void TerminalPresenter::fit() {
  GraphicsProfile p = profile_;
  // A cell that makes the window larger than any screen is no cell at all.
  p.maxPictureWidth = p.maxPictureWidth > 0 ? std::min(p.maxPictureWidth, kMaxPictureSide) : kMaxPictureSide;
  p.maxPictureHeight = p.maxPictureHeight > 0 ? std::min(p.maxPictureHeight, kMaxPictureSide) : kMaxPictureSide;
  layout_ = fitPicture(p, size_);
  scaled_ = Bitmap(layout_.canvasWidth, layout_.canvasHeight);
  before_ = sendsChangesOnly() ? scaled_ : Bitmap();
  imageValid_ = false;
}

bool TerminalPresenter::sendsChangesOnly() const {
  return profile_.backend == GraphicsBackend::Sixel && profile_.sixelShowsBelow && profile_.sixelColoursShared &&
         profile_.sixelBackground == SixelBackground::RegisterFill;
}

std::string TerminalPresenter::exitSequence() const {
  std::string out(kSyncEnd);
  if (profile_.backend == GraphicsBackend::Kitty) out += kittyDeleteAll();
  if (profile_.backend == GraphicsBackend::Sixel) out += profile_.sixelModeRestore;
  return out;
}

void TerminalPresenter::takeTerminalEvents() {
  const TerminalEvents ev = port_.takeEvents();
  if (!ev.resized && !ev.resumed) return;
  size_ = port_.size();
  tooSmall_ = size_.columns < kColumns || size_.rows < kMinRows;
  if (ev.resized) {
    // The area reported at start-up was that window's; a new font may come
    // with the new size, and then only the kernel's pixels say so.
    profile_.areaWidth = profile_.areaHeight = 0;
    if (size_.pixelWidth >= size_.columns && size_.pixelHeight >= size_.rows && size_.columns > 0 && size_.rows > 0) {
      profile_.cellWidth = size_.pixelWidth / size_.columns;
      profile_.cellHeight = size_.pixelHeight / size_.rows;
      profile_.cellSizeKnown = true;
    }
  }
  fit();
  // After a resize or a stop the terminal's content is unknown: start afresh.
  shown_ = Display::None;
  showingNotice_ = false;
  cellsValid_ = imageValid_ = false;
  cursor_ = {};
  cursorVisible_.reset();
  pending_ = true;
}

void TerminalPresenter::refresh() {
  takeTerminalEvents();
  if (pending_ && last_ != nullptr) draw(*last_);
}

void TerminalPresenter::changed(const ScreenModel& m) {
  last_ = &m;
  if (m.generation != drawnGeneration_) pending_ = true;
  if (!pending_) return;
  if (!frameDue()) return;  // coalesced into a later frame
  draw(m);
}

void TerminalPresenter::answerRead(const ScreenModel& m, std::string_view) {
  // What the dialogue shows in answer comes at once as a rule: the answer's
  // own change (its cursor gone) waits a frame's time to go with it, in one
  // write (on a picture the cursor is pixels, and a frame of its own a patch).
  last_ = &m;
  pending_ = true;
  lastFrameMs_ = clock_();
}

void TerminalPresenter::finish(const ScreenModel& m) {
  draw(m);
  std::string out;
  leaveImage(out);
  if (!out.empty()) port_.write(out);
}

void TerminalPresenter::leaveImage(std::string& out) {
  if (!imageOnScreen_) return;
  if (profile_.backend == GraphicsBackend::Kitty) out += kittyDeleteAll();
  if (profile_.backend == GraphicsBackend::Sixel) out += profile_.sixelModeRestore;
  imageOnScreen_ = false;
  kittyPatches_ = 0;
}

void TerminalPresenter::drawNotice(std::string& out) {
  leaveImage(out);
  out += kClear;
  out += "\x1b[?25l";
  cursorVisible_ = false;
  const std::string lines[] = {
      "The screen needs at least 80 x 24 characters.",
      "This terminal has " + std::to_string(size_.columns) + " x " + std::to_string(size_.rows) + ".",
      "Please make it larger.",
  };
  const int width = std::max(size_.columns, 1);
  int row = 1;
  for (const auto& line : lines)
    for (size_t at = 0; at < line.size() && row <= std::max(size_.rows, 1); at += static_cast<size_t>(width)) {
      out += "\x1b[" + std::to_string(row++) + "H";
      out += line.substr(at, static_cast<size_t>(width));
    }
  showingNotice_ = true;
  shown_ = Display::None;
  cellsValid_ = imageValid_ = false;
  cursor_ = {};
}

void TerminalPresenter::draw(const ScreenModel& m) {
  last_ = &m;
  takeTerminalEvents();
  lastFrameMs_ = clock_();
  pending_ = false;
  drawnGeneration_ = m.generation;

  std::string out;
  if (tooSmall_) {
    if (showingNotice_) return;
    drawNotice(out);
    port_.write(out);
    ++frames_;
    bytes_ += out.size();
    return;
  }

  const Display want =
      m.mode == ScreenMode::Graphics && profile_.backend != GraphicsBackend::Unicode ? Display::Image : Display::Cells;
  if (want != shown_) {
    leaveImage(out);
    out += kClear;  // also wipes what a picture left in the cells
    cursor_ = {1, 1};
    cellsValid_ = imageValid_ = false;
    if (want == Display::Image && profile_.backend == GraphicsBackend::Sixel) out += profile_.sixelAtCursor;
    shown_ = want;
  }
  if (want == Display::Cells) drawCells(out, m);
  else drawImage(out, m);
  placeCursor(out, m);
  if (out.empty()) return;
  if (profile_.synchronizedOutput && out.size() > kUntornFrameBytes)
    out = std::string(kSyncBegin) + out + std::string(kSyncEnd);
  port_.write(out);
  ++frames_;
  bytes_ += out.size();
}

void TerminalPresenter::drawCells(std::string& out, const ScreenModel& m) {
  const int shownRows = std::min(size_.rows, kRows);
  const int top = viewTopRow(size_.rows, m.cursorRow);
  const CellFrame model = composeCells(m);
  CellFrame now;
  for (auto& row : now) row.fill(U' ');
  for (int r = 0; r < shownRows; ++r) now[static_cast<size_t>(r)] = model[static_cast<size_t>(r + top - 1)];
  if (cellsValid_ && top != sentTopRow_) {
    // The view moved by a row: the terminal scrolls what it shows, and only
    // the row that came in (and what else changed) is sent.
    const auto last = static_cast<size_t>(shownRows - 1);
    if (top > sentTopRow_) {
      out += "\x1b[S";
      for (size_t r = 0; r < last; ++r) sentCells_[r] = sentCells_[r + 1];
      sentCells_[last].fill(U' ');
    } else {
      out += "\x1b[T";
      for (size_t r = last; r > 0; --r) sentCells_[r] = sentCells_[r - 1];
      sentCells_[0].fill(U' ');
    }
  }
  appendCellChanges(out, now, cellsValid_ ? &sentCells_ : nullptr, cursor_, shownRows);
  sentCells_ = now;
  sentTopRow_ = top;
  cellsValid_ = true;
}

void TerminalPresenter::drawImage(std::string& out, const ScreenModel& m) {
  ScreenImage image = m.image;
  if (drawsCursor() && m.answering) {
    // The PC's underline cursor: the two lowest pixel rows of the cell inverted.
    const int x = 8 * (m.cursorColumn - 1), y = 8 * (m.cursorRow - 1);
    for (int k = 6; k < 8; ++k) image.setRun(x, y + k, static_cast<uint8_t>(~image.run(x, y + k)));
  }
  ChangedCells changed{};
  int first = kRows, last = -1;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      if (!imageValid_ || cellDiffers(image, sentImage_, r, c)) {
        changed[static_cast<size_t>(r)][static_cast<size_t>(c)] = true;
        first = std::min(first, r);
        last = r;
      }
  if (last < 0) return;
  const PixelSpan rows = layout_.mapping.y.targetOf(8 * first, 8 * (last + 1));
  mapRasterRows(image, layout_.mapping, scaled_, rows.from, rows.to);
  // Kitty leaves the cursor where a picture went (C=1); where a sixel leaves
  // it differs between terminals (see sixelCursorAfter).
  CursorTrack after = cursor_;
  std::string update = imageValid_ ? patches(changed, after) : std::string();
  if (update.empty()) {
    update = wholePicture();
    after = profile_.backend == GraphicsBackend::Kitty
                ? CursorTrack{1, 1}
                : sixelCursorAfter({1, 1, 0, 0}, {0, 0, layout_.canvasWidth, layout_.canvasHeight});
  }
  out += update;
  cursor_ = after;
  if (!before_.pixels.empty()) {
    const auto w = static_cast<size_t>(scaled_.width);
    std::copy(scaled_.pixels.begin() + static_cast<std::ptrdiff_t>(w * static_cast<size_t>(rows.from)),
              scaled_.pixels.begin() + static_cast<std::ptrdiff_t>(w * static_cast<size_t>(rows.to)),
              before_.pixels.begin() + static_cast<std::ptrdiff_t>(w * static_cast<size_t>(rows.from)));
  }
  imageOnScreen_ = true;
  sentImage_ = image;
  imageValid_ = true;
}

std::string TerminalPresenter::wholePicture() {
  std::string s = "\x1b[H";  // the picture's top left at the window's
  if (profile_.backend == GraphicsBackend::Kitty) {
    s += encodeKitty(scaled_, KittyPlacement{.id = 1,
                                             .placementId = 1,
                                             .z = kKittyPictureZ,
                                             .columns = layout_.stretchColumns,
                                             .rows = layout_.stretchRows});
    // The new picture replaced the old one; the patches over it go too.
    if (kittyPatches_ > 0) s += kittyDeleteLayer(kKittyPatchZ);
    kittyPatches_ = 0;
  } else {
    s += encodeSixel(scaled_, profile_.sixelBackground, profile_.sixelDefaultInk);
    whiteRegister_ = sixelWhiteRegister(scaled_, profile_.sixelBackground, profile_.sixelDefaultInk);
  }
  wholePictureBytes_ = s.size();
  return s;
}

std::string TerminalPresenter::patches(const ChangedCells& changed, CursorTrack& cursorAfter) {
  if (!layout_.cellsExact) return {};  // cells could not be placed right: the whole picture again
  // Unchanged cells between changed ones are repainted rather than paying a
  // block's own bytes (its move and header), or skipped where that costs
  // less: the blocks are made for each choice, and the shortest is sent.
  std::string best;
  int bestPlaced = 0;
  CursorTrack bestAfter;
  std::vector<CellBlock> tried;
  auto same = [](const std::vector<CellBlock>& a, const std::vector<CellBlock>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CellBlock& x, const CellBlock& y) {
      return x.row == y.row && x.column == y.column && x.rows == y.rows && x.columns == y.columns;
    });
  };
  for (int gap = 0; gap <= kMaxJoinedGap; ++gap) {
    std::vector<CellBlock> blocks = blocksToRepaint(changed, layout_, gap);
    if (gap > 0 && same(blocks, tried)) continue;  // the same blocks cost the same: encoded once
    tried = blocks;
    CursorTrack after = cursorAfter;
    int placed = 0;
    const std::string s = patchesJoined(std::move(blocks), after, placed);
    if (placed > 0 && (best.empty() || s.size() < best.size())) {
      best = s;
      bestPlaced = placed;
      bestAfter = after;
    }
  }
  // Patches that cost about as much as the whole picture are not worth it.
  if (best.empty() || best.size() * 2 > wholePictureBytes_) return {};
  kittyPatches_ += bestPlaced;
  cursorAfter = bestAfter;
  return best;
}

std::string TerminalPresenter::patchesJoined(std::vector<CellBlock> blocks, CursorTrack& cursor, int& placed) {
  const bool kitty = profile_.backend == GraphicsBackend::Kitty;
  placed = 0;
  if (kitty && kittyPatches_ + static_cast<int>(blocks.size()) > kMaxKittyPatches) return {};
  std::string s;
  while (!blocks.empty()) {
    // The blocks do not overlap, so any order shows the same: the nearest
    // to the cursor next.
    size_t next = 0;
    size_t nextMove = SIZE_MAX;
    for (size_t i = 0; i < blocks.size() && cursor.row > 0; ++i) {
      std::string move;
      CursorTrack at = cursor;
      appendCursorMove(move, at, blocks[i].row, blocks[i].column);
      if (move.size() < nextMove) {
        nextMove = move.size();
        next = i;
      }
    }
    const CellBlock b = blocks[next];
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(next));
    const PixelBox px = pixelsOf(b, layout_);
    if (px.width <= 0 || px.height <= 0) continue;
    appendCursorMove(s, cursor, b.row, b.column);
    if (kitty) {
      // Ids rise, so a later patch lies over an earlier one it overlaps.
      const KittyPlacement place{.id = kKittyFirstPatchId + kittyPatches_ + placed, .z = kKittyPatchZ};
      s += encodeKittyBox(scaled_, px.x, px.y, px.width, px.height, place);
    } else {
      // The data must reach into the block's last column of cells, where
      // the terminal sizes a picture by it (that cell may be cut by the canvas).
      const SixelRepaint repaint{.registersKept = profile_.sixelRegistersKept,
                                 .coloursKept = profile_.sixelColoursShared,
                                 .reach = std::min(px.width, (b.columns - 1) * layout_.cellWidth + 1)};
      std::string piece = encodeSixel(scaled_, px.x, px.y, px.width, px.height, profile_.sixelBackground, repaint,
                                      profile_.sixelDefaultInk);
      CursorTrack after = sixelCursorAfter(b, px);
      // Only the pixels that change, where that is shorter (a cursor moving
      // over a letter): the data, with no raster, ends in its last band.
      if (!before_.pixels.empty()) {
        int lastBand = -1;
        std::string change = encodeSixelChange(scaled_, before_, px.x, px.y, px.width, px.height, whiteRegister_,
                                               profile_.sixelDefaultInk, lastBand);
        if (lastBand >= 0 && change.size() < piece.size()) {
          piece = std::move(change);
          after = sixelCursorAfter(b, {px.x, px.y, px.width, 6 * lastBand + 1});
        }
      }
      s += piece;
      cursor = after;
    }
    ++placed;
  }
  return s;
}

CursorTrack TerminalPresenter::sixelCursorAfter(const CellBlock& b, const PixelBox& px) const {
  // The picture's last pixel row is its raster's or its last band's, as the
  // terminal takes it (mlterm: where the data ends, somewhere in the last
  // band); the cursor is known when every choice gives the same cell row.
  const int cell = layout_.cellHeight;
  const int lastBandTop = 6 * ((px.height - 1) / 6);
  int low = 0, high = 0;  // the cursor's rows below the block's first, either way
  if (profile_.sixelCursor == SixelCursor::BelowPicture) {
    low = lastBandTop / cell + 1;
    high = (px.height - 1) / cell + 1;
  } else if (profile_.sixelCursor == SixelCursor::OnLastRow) {
    low = (px.height - 1) / cell;
    high = (lastBandTop + 5) / cell;
  } else {
    return {};
  }
  if (low != high || b.row + high > size_.rows) return {};
  return {b.row + high, b.column};
}

bool TerminalPresenter::drawsCursor() const {
  // On a picture the cursor is drawn into it. xterm draws a new sixel over
  // its own cursor when both come in one read (a repaint of the cell the
  // cursor is in, then the cursor); kitty's cursor is a whole terminal cell,
  // which under a scaled raster reaches past the raster cell and, on the
  // last row, below the picture. Drawn in, it is the raster cell's own, the
  // same in every terminal.
  return shown_ == Display::Image;
}

void TerminalPresenter::placeCursor(std::string& out, const ScreenModel& m) {
  // The cursor shows only while an answer is typed: the terminal's own, or
  // on a picture drawn into it.
  if (m.answering && !drawsCursor()) {
    CellPosition at{m.cursorRow - (sentTopRow_ - 1), m.cursorColumn};
    at.row = std::clamp(at.row, 1, std::max(size_.rows, 1));
    at.column = std::clamp(at.column, 1, std::max(size_.columns, 1));
    appendCursorMove(out, cursor_, at.row, at.column);
    if (cursorVisible_ != true) out += "\x1b[?25h";
    cursorVisible_ = true;
  } else if (cursorVisible_ != false) {
    out += "\x1b[?25l";
    cursorVisible_ = false;
  }
}

}  // namespace qv
