// Terminal presentation: frames of cells or pictures, coalesced, one write each.
#include "platform/terminal/terminal_presenter.h"

#include <algorithm>
#include <chrono>

#include "platform/encoders/kitty_encoder.h"
#include "platform/encoders/sixel_encoder.h"

namespace qv {

namespace {

constexpr std::string_view kClear = "\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view kSyncBegin = "\x1b[?2026h";
constexpr std::string_view kSyncEnd = "\x1b[?2026l";
constexpr int kMaxImageSide = 8192;  // a silly cell size reply must not make a silly picture

int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool rasterRowsEqual(const ScreenImage& a, const ScreenImage& b, int textRow) {
  for (int y = 8 * textRow; y < 8 * textRow + 8; ++y)
    for (int x = 0; x < ScreenImage::kWidth; x += 8)
      if (a.run(x, y) != b.run(x, y)) return false;
  return true;
}

}  // namespace

TerminalPresenter::TerminalPresenter(TerminalPort& port, GraphicsProfile profile, TerminalReplies replies, Clock clock)
    : port_(port), profile_(std::move(profile)), replies_(std::move(replies)), clock_(std::move(clock)) {
  if (!clock_) clock_ = steadyMs;
  size_ = port_.size();
  tooSmall_ = size_.columns < kColumns || size_.rows < kRows;
  profile_.cellWidth = std::clamp(profile_.cellWidth, 1, kMaxImageSide / kColumns);
  profile_.cellHeight = std::clamp(profile_.cellHeight, 1, kMaxImageSide / kRows);
  resizeBitmap();
}

void TerminalPresenter::resizeBitmap() {
  // Kitty scales by itself when the cell size is only a guess; otherwise
  // the picture is made at the pixels of the 80 x 25 cells, so nothing blurs.
  const bool raw = profile_.backend == GraphicsBackend::Kitty && !profile_.cellSizeReported;
  const int w = raw ? ScreenImage::kWidth : kColumns * profile_.cellWidth;
  const int h = raw ? ScreenImage::kHeight : kRows * profile_.cellHeight;
  if (scaled_.width != w || scaled_.height != h) scaled_ = Bitmap(w, h);
  imageValid_ = false;
}

std::string TerminalPresenter::exitSequence() const {
  std::string out(kSyncEnd);
  if (profile_.backend == GraphicsBackend::Kitty) out += kittyDelete();
  if (profile_.backend == GraphicsBackend::Sixel) out += profile_.sixelScroll;
  return out;
}

void TerminalPresenter::takeTerminalEvents() {
  const TerminalEvents ev = port_.takeEvents();
  if (!ev.resized && !ev.resumed) return;
  size_ = port_.size();
  tooSmall_ = size_.columns < kColumns || size_.rows < kRows;
  if (ev.resized && size_.pixelWidth > 0 && size_.pixelHeight > 0) {
    // A new font may come with the new size; the kernel's pixels say so.
    TerminalReplies withoutCellReply = replies_;
    withoutCellReply.cellWidth = withoutCellReply.cellHeight = 0;
    resolveCellSize(profile_, withoutCellReply, size_);
    profile_.cellWidth = std::clamp(profile_.cellWidth, 1, kMaxImageSide / kColumns);
    profile_.cellHeight = std::clamp(profile_.cellHeight, 1, kMaxImageSide / kRows);
    resizeBitmap();
  }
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
  if (clock_() - lastFrameMs_ < kFrameIntervalMs) return;  // coalesced into a later frame
  draw(m);
}

void TerminalPresenter::finish(const ScreenModel& m) {
  draw(m);
  std::string out;
  leaveImage(out);
  if (!out.empty()) port_.write(out);
}

void TerminalPresenter::leaveImage(std::string& out) {
  if (!imageOnScreen_) return;
  if (profile_.backend == GraphicsBackend::Kitty) out += kittyDelete();
  if (profile_.backend == GraphicsBackend::Sixel) out += profile_.sixelScroll;
  imageOnScreen_ = false;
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
    leaveImage(out);
    out += kClear;
    out += "\x1b[?25l";
    cursorVisible_ = false;
    const std::string lines[] = {
        "The screen needs at least 80 x 25 characters.",
        "This terminal has " + std::to_string(size_.columns) + " x " + std::to_string(size_.rows) + ".",
        "Please make it larger.",
    };
    int row = 1;
    for (const auto& line : lines) {
      for (size_t at = 0; at < line.size() && row <= std::max(size_.rows, 1); at += static_cast<size_t>(std::max(size_.columns, 1))) {
        out += "\x1b[" + std::to_string(row++) + "H";
        out += line.substr(at, static_cast<size_t>(std::max(size_.columns, 1)));
      }
    }
    showingNotice_ = true;
    shown_ = Display::None;
    cellsValid_ = imageValid_ = false;
    cursor_ = {};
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
    if (want == Display::Image && profile_.backend == GraphicsBackend::Sixel) out += profile_.sixelNoScroll;
    shown_ = want;
  }
  if (want == Display::Cells) drawCells(out, m);
  else drawImage(out, m);
  placeCursor(out, m);
  if (out.empty()) return;
  if (profile_.synchronizedOutput) out = std::string(kSyncBegin) + out + std::string(kSyncEnd);
  port_.write(out);
  ++frames_;
  bytes_ += out.size();
}

void TerminalPresenter::drawCells(std::string& out, const ScreenModel& m) {
  const CellFrame now = composeCells(m);
  appendCellChanges(out, now, cellsValid_ ? &sentCells_ : nullptr, cursor_);
  sentCells_ = now;
  cellsValid_ = true;
}

void TerminalPresenter::drawImage(std::string& out, const ScreenModel& m) {
  int first = kRows, last = -1;
  for (int r = 0; r < kRows; ++r)
    if (!imageValid_ || !rasterRowsEqual(m.image, sentImage_, r)) {
      first = std::min(first, r);
      last = r;
    }
  if (last < 0) return;
  const RowSpan span = targetRowsFor(8 * first, 8 * (last + 1), scaled_.height);
  scaleRasterRows(m.image, scaled_, span.from, span.to);
  out += "\x1b[H";  // every picture is placed by an absolute move to the top left
  if (profile_.backend == GraphicsBackend::Kitty) {
    out += encodeKitty(scaled_, kColumns, kRows);
  } else {
    // Only the changed rows are painted; the rest of the picture stays as shown.
    out += imageValid_ ? encodeSixel(scaled_, span.from, span.to) : encodeSixel(scaled_);
  }
  cursor_ = {};
  imageOnScreen_ = true;
  sentImage_ = m.image;
  imageValid_ = true;
}

void TerminalPresenter::placeCursor(std::string& out, const ScreenModel& m) {
  // The cursor shows only while an answer is typed; it is the terminal's own,
  // never pixels in the picture.
  if (m.answering) {
    appendCursorMove(out, cursor_, m.cursorRow, m.cursorColumn);
    if (cursorVisible_ != true) out += "\x1b[?25h";
    cursorVisible_ = true;
  } else if (cursorVisible_ != false) {
    out += "\x1b[?25l";
    cursorVisible_ = false;
  }
}

}  // namespace qv
