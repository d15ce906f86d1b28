// Cell output: per row, runs of changed cells; a gap of unchanged cells is
// re-sent when its bytes cost less than the cursor move over it.
#include "platform/presenters/cell_output.h"

#include <algorithm>
#include <cstdlib>

#include "platform/common/cp437.h"

namespace qv {

namespace {

size_t utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

}  // namespace

int viewTopRow(int terminalRows, int cursorRow) { return terminalRows < kRows && cursorRow >= kRows ? 2 : 1; }

namespace {

std::string moveBy(int by, char forward, char back) {
  if (by == 0) return {};
  std::string s = "\x1b[";
  if (std::abs(by) != 1) s += std::to_string(std::abs(by));
  s += by > 0 ? forward : back;
  return s;
}

}  // namespace

void appendCursorMove(std::string& out, CursorTrack& cursor, int row, int column) {
  if (cursor.row == row && cursor.column == column) return;
  std::string absolute = "\x1b[";
  if (row != 1 || column != 1) {
    absolute += std::to_string(row);
    if (column != 1) {
      absolute += ';';
      absolute += std::to_string(column);
    }
  }
  absolute += 'H';
  if (cursor.row > 0 && cursor.column > 0) {
    // From a known place a relative move is often shorter: up one row as
    // a reverse index (it scrolls only from the top row, and no scroll
    // region is set), along the row by "ESC [ n C/D" or to a column by
    // "ESC [ n G".
    std::string relative = row == cursor.row - 1 ? std::string("\x1bM") : moveBy(row - cursor.row, 'B', 'A');
    std::string along = moveBy(column - cursor.column, 'C', 'D');
    if (column != cursor.column) {
      std::string to = "\x1b[" + (column == 1 ? std::string() : std::to_string(column)) + "G";
      if (to.size() < along.size()) along = to;
    }
    relative += along;
    if (relative.size() <= absolute.size()) absolute = relative;
  }
  out += absolute;
  cursor = {row, column};
}

void appendCellChanges(std::string& out, const CellFrame& now, const CellFrame* before, CursorTrack& cursor,
                       int rows) {
  for (int r = 0; r < std::min(rows, kRows); ++r) {
    const auto& cells = now[static_cast<size_t>(r)];
    auto changed = [&](int c) {
      return before == nullptr || (*before)[static_cast<size_t>(r)][static_cast<size_t>(c)] != cells[static_cast<size_t>(c)];
    };
    int c = 0;
    while (c < kColumns) {
      if (!changed(c)) {
        ++c;
        continue;
      }
      // A run of changed cells, extended over short unchanged gaps.
      int end = c + 1;
      for (;;) {
        while (end < kColumns && changed(end)) ++end;
        int next = end;
        size_t gapBytes = 0;
        while (next < kColumns && !changed(next)) gapBytes += utf8Length(cells[static_cast<size_t>(next++)]);
        if (next >= kColumns || gapBytes > 6) break;  // "ESC [ rr ; cc H" is about 6 to 8 bytes
        end = next;
      }
      appendCursorMove(out, cursor, r + 1, c + 1);
      for (int k = c; k < end; ++k) appendUtf8(out, cells[static_cast<size_t>(k)]);
      // After the last column the cursor waits to wrap; where it is then depends on the terminal.
      cursor = end >= kColumns ? CursorTrack{} : CursorTrack{r + 1, end + 1};
      c = end;
    }
  }
}

}  // namespace qv
