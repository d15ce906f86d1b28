// Turning a frame of character cells into terminal bytes, sending only the
// cells that differ from the frame sent before. Pure: frames in, bytes out.
#pragma once
#include <string>

#include "platform/terminal/unicode_renderer.h"

namespace qv {

// Where the terminal's cursor is after the bytes written so far; unknown
// after a write into the last column (terminals differ on the pending wrap).
struct CursorTrack {
  int row = 0;     // 1-based; 0: unknown
  int column = 0;
};

void appendCursorMove(std::string& out, CursorTrack& cursor, int row, int column);

// Appends the bytes that turn `before` into `now` on the terminal (every
// cell when `before` is null). Short gaps between changed cells are sent
// again rather than jumped over, when that is shorter.
void appendCellChanges(std::string& out, const CellFrame& now, const CellFrame* before, CursorTrack& cursor);

}  // namespace qv
