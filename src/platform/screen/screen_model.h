// The screen model: the one source of truth every back end presents.
// Text screen: 80 x 25 code page 437 cells. Graphics screen: the ScreenImage,
// plus the character last written into each text cell (the "shadow"), so a
// text back end can show labels and prompts as real characters.
#pragma once
#include <array>
#include <cstdint>

#include "platform/screen/screen_image.h"

namespace qv {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

enum class ScreenMode { Text, Graphics };

// A character cell. On the graphics screen `known` is false where the cell
// holds only pixels (graphics drawn over it, or a loaded picture).
struct ShadowCell {
  uint8_t ch = ' ';
  bool known = false;
};

struct ScreenModel {
  ScreenMode mode = ScreenMode::Text;
  std::array<std::array<uint8_t, kColumns>, kRows> text{};  // [row-1][col-1]
  std::array<std::array<ShadowCell, kColumns>, kRows> shadow{};
  ScreenImage image;
  int cursorRow = 1;     // 1..25
  int cursorColumn = 1;  // 1..80
  bool answering = false;  // a question is waiting for keys (back ends show a cursor)
  uint64_t generation = 0; // bumped on every change, so back ends can skip unchanged frames

  ScreenModel() {
    for (auto& r : text) r.fill(' ');
  }
};

}  // namespace qv
