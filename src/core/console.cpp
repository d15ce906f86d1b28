// Console: printing number items and asking questions - the prompt and
// "? ", the line editor, the line end, and "?Redo from start" (after
// "Overflow" for a number beyond the float range) until an answer is taken.
#include "core/console.h"

#include <string>
#include <utility>

#include "core/answer_parse.h"
#include "core/number_format.h"

namespace qv {
namespace {

// The prompt and its "? " are one item, so the placement rule moves them to
// the next line together.
void askPrompt(Screen& screen, std::string_view prompt) {
  std::string item(prompt);
  item += "? ";
  screen.printItem(item);
}

std::string readLine(Screen& screen, bool stayOnLine) {
  std::string line = screen.readAnswer();
  if (!stayOnLine) screen.lineEnd();
  return line;
}

void redoFromStart(Screen& screen) {
  screen.printItem("?Redo from start");
  screen.lineEnd();
}

}  // namespace

void Console::printNumber(float value) { screen_.printItem(formatNumber(value)); }

float Console::askNumber(std::string_view prompt, bool stayOnLine) {
  for (bool again = false;; again = true) {
    askPrompt(screen_, prompt);
    told(prompt, true, again);
    const NumericAnswer answer = parseNumericAnswer(readLine(screen_, stayOnLine));
    if (answer.status == NumberStatus::Ok) return answer.value;
    if (answer.status == NumberStatus::Overflow) {
      screen_.printItem("Overflow");
      screen_.lineEnd();
    }
    redoFromStart(screen_);
  }
}

std::string Console::askText(std::string_view prompt, bool stayOnLine) {
  for (bool again = false;; again = true) {
    askPrompt(screen_, prompt);
    told(prompt, false, again);
    if (auto text = parseTextAnswer(readLine(screen_, stayOnLine))) return std::move(*text);
    redoFromStart(screen_);
  }
}

}  // namespace qv
