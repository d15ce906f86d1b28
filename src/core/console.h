// Console: the dialogue conventions every screen uses - printing texts and
// numbers, asking numeric and text questions with "? ", "?Redo from start"
// and "Overflow", on whichever screen (text or graphics) is shown.
#pragma once
#include <string>
#include <string_view>

#include "platform/screen/screen.h"

namespace qv {

class Console {
 public:
  explicit Console(Screen& screen) : screen_(screen) {}

  Screen& screen() { return screen_; }
  const ScreenModel& model() const { return screen_.model(); }

  void clearScreen() { screen_.clearScreen(); }
  void printAt(int row, int column) { screen_.printAt(row, column); }
  void print(std::string_view text) { screen_.printItem(text); }  // a text item
  void printNumber(float value);                                  // a number item (formatNumber)
  void lineEnd() { screen_.lineEnd(); }
  void enterTextMode() { screen_.enterTextMode(); }
  void enterGraphicsMode() { screen_.enterGraphicsMode(); }

  float askNumber(std::string_view prompt, bool stayOnLine = false);
  std::string askText(std::string_view prompt, bool stayOnLine = false);

 private:
  Screen& screen_;
};

}  // namespace qv
