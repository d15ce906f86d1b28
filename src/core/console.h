// Console: the dialogue conventions every screen uses - printing texts and
// numbers, asking numeric and text questions with "? ", "?Redo from start"
// and "Overflow", on whichever screen (text or graphics) is shown.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/screen/screen.h"

namespace qv {

// A question as the dialogue asks it, told to a listener before its answer
// is read: the companion tool types its answers this way and so knows which
// question each one meets.
struct QuestionAsked {
  std::string_view prompt;  // without the "? " the dialogue adds
  bool numeric = false;
  bool afterRedo = false;   // asked again at once after "?Redo from start"
};
using QuestionListener = std::function<void(const QuestionAsked&)>;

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

  // Called for every question from now on; an empty listener stops it.
  void listenToQuestions(QuestionListener listener) { listener_ = std::move(listener); }

 private:
  void told(std::string_view prompt, bool numeric, bool afterRedo) const {
    if (listener_) listener_(QuestionAsked{prompt, numeric, afterRedo});
  }

  Screen& screen_;
  QuestionListener listener_;
};

}  // namespace qv
