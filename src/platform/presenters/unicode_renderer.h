// The screen as Unicode characters, for terminals that cannot show pictures
// and for the transcript: text cells as their code page 437 characters, and
// on the graphics screen each 8 x 8 pixel cell as one braille character
// (2 x 4 dots, a dot set when any pixel of its 4 x 2 block is set), except
// cells whose character is known, which show that character.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/screen/screen_model.h"

namespace qv {

using CellFrame = std::array<std::array<char32_t, kColumns>, kRows>;

// The braille character for the cell (row, column), both from 1; a space
// when no pixel of the cell is set.
char32_t brailleCell(const ScreenImage& image, int row, int column);

// Braille lines for the cells of rows [firstRow, lastRow] and columns
// [firstColumn, lastColumn], each line UTF-8.
std::vector<std::string> renderImageRegion(const ScreenImage& image, int firstRow, int lastRow, int firstColumn,
                                           int lastColumn);

// What each cell of the model shows as a character.
CellFrame composeCells(const ScreenModel& model);

// The 25 lines of a frame in UTF-8, optionally without trailing spaces.
std::vector<std::string> frameLines(const CellFrame& frame, bool trimTrailingSpaces);

}  // namespace qv
