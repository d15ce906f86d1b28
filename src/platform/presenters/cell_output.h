// Turning a frame of character cells into terminal bytes, sending only the
// cells that differ from the frame sent before. Pure: frames in, bytes out.
#pragma once
#include <string>

#include "platform/presenters/unicode_renderer.h"

namespace qv {

// Where the terminal's cursor is after the bytes written so far; unknown
// after a write into the last column (terminals differ on the pending wrap).
struct CursorTrack {
  int row = 0;     // 1-based; 0: unknown
  int column = 0;
};

// The model row shown on terminal row 1. A terminal of 25 rows or more shows
// rows 1 to 25. One of 24 rows shows rows 1 to 24, row 25 hidden, except
// while the cursor is on row 25 (only the chart's bottom line and its save
// questions put it there): then rows 2 to 25, row 1 hidden. So the row being
// written or answered on is always in view.
int viewTopRow(int terminalRows, int cursorRow);

void appendCursorMove(std::string& out, CursorTrack& cursor, int row, int column);

// Appends the bytes that turn `before` into `now` on the terminal (every
// cell when `before` is null), frame row r on terminal row r, for the first
// `rows` rows. Short gaps between changed cells are sent again rather than
// jumped over, when that is shorter.
void appendCellChanges(std::string& out, const CellFrame& now, const CellFrame* before, CursorTrack& cursor,
                       int rows = kRows);

}  // namespace qv
