// Braille cells: dots 1-3 and 7 are the left column top to bottom, 4-6 and 8
// the right column, bit (dot number - 1) of U+2800.
#include "platform/presenters/unicode_renderer.h"

#include "platform/common/cp437.h"

namespace qv {

namespace {

// Braille bit for the dot in column dc (0, 1) and row dr (0..3).
constexpr uint8_t kDotBit[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

}  // namespace

char32_t brailleCell(const ScreenImage& image, int row, int column) {
  const int x0 = 8 * (column - 1);
  const int y0 = 8 * (row - 1);
  unsigned bits = 0;
  for (int dr = 0; dr < 4; ++dr) {
    // Each dot covers two pixel rows, ORed into one byte whose high half is the left four pixels
    // and low half the right four. A cell with only its top left pixel set gives 0x80 at dr 0, so
    // bits is 0x01 and the result U+2801.
    const uint8_t rows = static_cast<uint8_t>(image.run(x0, y0 + 2 * dr) | image.run(x0, y0 + 2 * dr + 1));
    if (rows & 0xF0) bits |= kDotBit[0][dr];
    if (rows & 0x0F) bits |= kDotBit[1][dr];
  }
  // An empty cell gives a plain space, not U+2800, because frameLines trims only U' '.
  return bits == 0 ? U' ' : static_cast<char32_t>(0x2800 + bits);
}

std::vector<std::string> renderImageRegion(const ScreenImage& image, int firstRow, int lastRow, int firstColumn,
                                           int lastColumn) {
  std::vector<std::string> lines;
  // Both ends are inclusive, and a last row below the first gives no lines.
  for (int r = firstRow; r <= lastRow; ++r) {
    std::string line;
    for (int c = firstColumn; c <= lastColumn; ++c) appendUtf8(line, brailleCell(image, r, c));
    lines.push_back(std::move(line));
  }
  return lines;
}

CellFrame composeCells(const ScreenModel& model) {
  CellFrame f;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const auto ri = static_cast<size_t>(r), ci = static_cast<size_t>(c);
      if (model.mode == ScreenMode::Text) {
        f[ri][ci] = cp437ToUnicode(model.text[ri][ci]);
      } else {
        const ShadowCell& s = model.shadow[ri][ci];
        // A known character wins over the pixels; plotPoint clears known, so a cell drawn over
        // turns to braille. brailleCell counts from 1, hence the + 1.
        f[ri][ci] = s.known ? cp437ToUnicode(s.ch) : brailleCell(model.image, r + 1, c + 1);
      }
    }
  return f;
}

std::vector<std::string> frameLines(const CellFrame& frame, bool trimTrailingSpaces) {
  std::vector<std::string> lines;
  lines.reserve(kRows);
  for (const auto& row : frame) {
    // A row of spaces shrinks to an empty string but is still pushed, so the line count stays
    // kRows.
    size_t end = row.size();
    if (trimTrailingSpaces)
      while (end > 0 && row[end - 1] == U' ') --end;
    std::string line;
    for (size_t c = 0; c < end; ++c) appendUtf8(line, row[c]);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace qv
