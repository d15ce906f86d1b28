// Screen: cursor placement, the line-end and scrolling rules, the two screen
// modes, points and clamped lines on the raster, and the answer line editor.
#include "platform/screen/screen.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "platform/screen/font8x8.h"
#include "platform/common/program_end.h"

namespace qv {

namespace {

constexpr int kScrollRows = 24;  // rows 1..24 scroll; row 25 only by explicit placement

size_t idx(int oneBased) { return static_cast<size_t>(oneBased - 1); }

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

void Screen::touched() {
  ++model_.generation;
  if (groupDepth_ > 0) {
    groupChanged_ = true;
    return;
  }
  presenter_.changed(model_);
}

void Screen::clearScreen() {
  if (model_.mode == ScreenMode::Text) {
    for (auto& r : model_.text) r.fill(' ');
  } else {
    // Every pixel of the 25 text rows; the unused tail bytes of each half keep their content.
    for (int y = 0; y < ScreenImage::kHeight; ++y)
      for (int x = 0; x < ScreenImage::kWidth; x += 8) model_.image.setRun(x, y, 0);
    for (auto& r : model_.shadow) r.fill(ShadowCell{' ', true});
  }
  model_.cursorRow = 1;
  model_.cursorColumn = 1;
  touched();
}

void Screen::printAt(int row, int column) {
  model_.cursorRow = std::clamp(row, 1, kRows);
  model_.cursorColumn = std::clamp(column, 1, kColumns);
  touched();
}

void Screen::writeCell(int row, int column, uint8_t ch) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  if (model_.mode == ScreenMode::Text) {
    model_.text[idx(row)][idx(column)] = ch;
    return;
  }
  // A character replaces all 64 pixels of its cell with its glyph.
  const int x = 8 * (column - 1);
  const int y = 8 * (row - 1);
  for (int r = 0; r < 8; ++r) model_.image.setRun(x, y + r, kFont8x8[ch][r]);
  model_.shadow[idx(row)][idx(column)] = ShadowCell{ch, true};
}

void Screen::scrollUp() {
  if (model_.mode == ScreenMode::Text) {
    for (int r = 1; r < kScrollRows; ++r) model_.text[idx(r)] = model_.text[idx(r + 1)];
    model_.text[idx(kScrollRows)].fill(' ');
  } else {
    // Pixel rows of text rows 2..24 move up 8 rows; text row 24 becomes blank; row 25 stays.
    for (int y = 0; y < 8 * (kScrollRows - 1); ++y)
      for (int x = 0; x < ScreenImage::kWidth; x += 8) model_.image.setRun(x, y, model_.image.run(x, y + 8));
    for (int y = 8 * (kScrollRows - 1); y < 8 * kScrollRows; ++y)
      for (int x = 0; x < ScreenImage::kWidth; x += 8) model_.image.setRun(x, y, 0);
    for (int r = 1; r < kScrollRows; ++r) model_.shadow[idx(r)] = model_.shadow[idx(r + 1)];
    model_.shadow[idx(kScrollRows)].fill(ShadowCell{' ', true});
  }
  ++scrolls_;
}

void Screen::lineEnd() {
  if (model_.cursorRow >= kScrollRows) {
    scrollUp();
    model_.cursorRow = kScrollRows;
  } else {
    ++model_.cursorRow;
  }
  model_.cursorColumn = 1;
  touched();
}

void Screen::putChar(uint8_t ch) {
  writeCell(model_.cursorRow, model_.cursorColumn, ch);
  if (model_.cursorColumn >= kColumns) {
    lineEnd();  // writing in column 80 is followed at once by a line end
  } else {
    ++model_.cursorColumn;
  }
}

void Screen::putChars(std::string_view chars) {
  for (char c : chars) putChar(static_cast<uint8_t>(c));
  touched();
}

void Screen::printItem(std::string_view item) {
  const size_t room = static_cast<size_t>(kColumns - model_.cursorColumn + 1);
  if (item.size() > room && model_.cursorColumn != 1) lineEnd();
  putChars(item);
}

void Screen::enterTextMode() {
  if (model_.mode == ScreenMode::Text) return;
  model_.mode = ScreenMode::Text;
  for (auto& r : model_.text) r.fill(' ');
  model_.cursorRow = 1;
  model_.cursorColumn = 1;
  touched();
}

void Screen::enterGraphicsMode() {
  if (model_.mode == ScreenMode::Graphics) return;
  model_.mode = ScreenMode::Graphics;
  model_.image.clear();
  for (auto& r : model_.shadow) r.fill(ShadowCell{' ', true});
  model_.cursorRow = 1;
  model_.cursorColumn = 1;
  touched();
}

void Screen::plotPoint(int x, int y) {
  if (!ScreenImage::onScreen(x, y)) return;
  model_.image.setPixel(x, y, true);
  model_.shadow[static_cast<size_t>(y / 8)][static_cast<size_t>(x / 8)].known = false;
  ++model_.generation;
}

void Screen::drawLine(int x1, int y1, int x2, int y2) {
  // Each coordinate is limited on its own, so a line leaving the screen bends along the edge.
  x1 = std::clamp(x1, 0, ScreenImage::kWidth - 1);
  x2 = std::clamp(x2, 0, ScreenImage::kWidth - 1);
  y1 = std::clamp(y1, 0, ScreenImage::kHeight - 1);
  y2 = std::clamp(y2, 0, ScreenImage::kHeight - 1);
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  const bool majorX = dx > dy;  // equal lengths take y as the major axis
  const int length = majorX ? dx : dy;
  const int minor = majorX ? dy : dx;
  const int sx = sign(x2 - x1);
  const int sy = sign(y2 - y1);
  int error = length / 2;
  int x = x1;
  int y = y1;
  for (int i = 0; i <= length; ++i) {
    plotPoint(x, y);
    error += minor;
    if (error >= length) {
      error -= length;
      if (majorX) y += sy; else x += sx;
    }
    if (majorX) x += sx; else y += sy;
  }
  touched();
}

namespace {

uint64_t cellBits(const ScreenImage& image, int row, int column) {
  uint64_t bits = 0;
  for (int r = 0; r < 8; ++r) bits = bits << 8 | image.run(8 * (column - 1), 8 * (row - 1) + r);
  return bits;
}

// Glyph pixels -> character, so text in a loaded picture can be shown as
// characters. Printable ASCII is entered first, so it wins where two codes
// share a glyph (0, 32 and 255 are all blank).
const std::unordered_map<uint64_t, uint8_t>& glyphCharacters() {
  static const std::unordered_map<uint64_t, uint8_t> table = [] {
    std::unordered_map<uint64_t, uint8_t> t;
    auto add = [&t](int ch) {
      uint64_t bits = 0;
      for (int r = 0; r < 8; ++r) bits = bits << 8 | kFont8x8[ch][r];
      t.emplace(bits, static_cast<uint8_t>(ch));
    };
    for (int ch = 0x20; ch < 0x7F; ++ch) add(ch);
    for (int ch = 0x80; ch < 0x100; ++ch) add(ch);
    for (int ch = 0x01; ch < 0x20; ++ch) add(ch);
    add(0x7F);
    return t;
  }();
  return table;
}

}  // namespace

void Screen::replaceImage(std::span<const uint8_t> bytes) {
  auto& dst = model_.image.bytes();
  std::copy_n(bytes.begin(), std::min(bytes.size(), dst.size()), dst.begin());
  // A picture carries no characters; a cell whose pixels are exactly one
  // glyph of the font is taken to hold that character, every other cell
  // holds only pixels.
  const auto& glyphs = glyphCharacters();
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const auto found = glyphs.find(cellBits(model_.image, row, column));
      model_.shadow[idx(row)][idx(column)] =
          found == glyphs.end() ? ShadowCell{' ', false} : ShadowCell{found->second, true};
    }
  touched();
}

std::string Screen::readAnswer() {
  // The answer's characters sit at recorded cells; typing past column 80
  // wraps and may scroll (moving the recorded cells up with the text).
  struct Cell {
    int row;
    int column;
  };
  std::string answer;
  std::vector<Cell> cells;  // where answer[i] is shown
  size_t at = 0;            // editing position in the answer
  Cell tail{model_.cursorRow, model_.cursorColumn};

  auto placeCursor = [&] {
    const Cell c = at < cells.size() ? cells[at] : tail;
    model_.cursorRow = std::clamp(c.row, 1, kRows);
    model_.cursorColumn = c.column;
  };
  auto redrawFrom = [&](size_t from) {
    for (size_t i = from; i < answer.size(); ++i)
      writeCell(cells[i].row, cells[i].column, static_cast<uint8_t>(answer[i]));
  };
  // Puts a character after the last one with the ordinary cursor rules.
  auto append = [&](uint8_t ch) {
    model_.cursorRow = tail.row;
    model_.cursorColumn = tail.column;
    const unsigned before = scrolls_;
    cells.push_back(tail);
    putChar(ch);
    if (scrolls_ != before)
      for (auto& c : cells)
        if (c.row <= kScrollRows) --c.row;  // row 0 and above: scrolled off
    tail = Cell{model_.cursorRow, model_.cursorColumn};
  };
  auto removeAt = [&](size_t i) {
    answer.erase(i, 1);
    redrawFrom(i);
    const Cell last = cells.back();
    writeCell(last.row, last.column, ' ');
    cells.pop_back();
    tail = last;
  };

  model_.answering = true;
  presenter_.awaitingAnswer(model_);
  for (;;) {
    Key key = keys_.nextKey();
    switch (key.kind) {
      case Key::Kind::Enter:
        at = answer.size();
        placeCursor();
        model_.answering = false;
        ++model_.generation;
        presenter_.answerRead(model_, answer);
        return answer;
      case Key::Kind::Break:
        model_.answering = false;
        throw ProgramEnd{EndReason::Break, {}};
      case Key::Kind::Char:
        if (answer.size() >= kMaxAnswerLength) {
          presenter_.bell();
          break;
        }
        answer.insert(at, 1, static_cast<char>(key.ch));
        append(static_cast<uint8_t>(answer.back()));
        redrawFrom(at);
        ++at;
        break;
      case Key::Kind::Backspace:
        if (at > 0) {
          --at;
          removeAt(at);
        }
        break;
      case Key::Kind::Delete:
        if (at < answer.size()) removeAt(at);
        break;
      case Key::Kind::Escape:
        while (!answer.empty()) removeAt(answer.size() - 1);
        at = 0;
        break;
      case Key::Kind::Left:
        if (at > 0) --at;
        break;
      case Key::Kind::Right:
        if (at < answer.size()) ++at;
        break;
      case Key::Kind::Home:
        at = 0;
        break;
      case Key::Kind::End:
        at = answer.size();
        break;
    }
    placeCursor();
    ++model_.generation;
    presenter_.echoed(model_);
  }
}

}  // namespace qv
