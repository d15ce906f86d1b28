// Screen: the console operations on the screen model - cursor placement, the
// line-end and scrolling rules, printing items, the two screen modes, points,
// clamped lines, and the line editor that reads one answer.
#pragma once
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/key.h"
#include "platform/screen/presenter.h"
#include "platform/screen/screen_model.h"

namespace qv {

inline constexpr size_t kMaxAnswerLength = 255;

class Screen {
 public:
  Screen(KeySource& keys, Presenter& presenter) : keys_(keys), presenter_(presenter) {}

  const ScreenModel& model() const { return model_; }
  Presenter& presenter() { return presenter_; }

  // Blanks all 25 rows (on the graphics screen: all pixels of the text rows); cursor to (1, 1).
  void clearScreen();
  // Moves the cursor; rows and columns count from 1 and are kept inside the screen.
  void printAt(int row, int column);
  // Prints one item (code page 437 bytes): a line end first if it does not fit
  // the rest of the line and the cursor is not in column 1.
  void printItem(std::string_view item);
  // Writes characters at the cursor with the column-80 rule, no fit check.
  void putChars(std::string_view chars);
  void lineEnd();

  void enterTextMode();
  void enterGraphicsMode();
  bool graphicsShown() const { return model_.mode == ScreenMode::Graphics; }

  void plotPoint(int x, int y);
  void drawLine(int x1, int y1, int x2, int y2);
  const ScreenImage& image() const { return model_.image; }
  // Replaces the first bytes of the image (a loaded picture); cells lose their characters.
  void replaceImage(std::span<const uint8_t> bytes);

  int cursorRow() const { return model_.cursorRow; }
  int cursorColumn() const { return model_.cursorColumn; }

  // The line editor: reads one answer typed at the cursor (at most 255
  // characters; typed characters overwrite the cells, the answer starts empty).
  std::string readAnswer();

  // Shows everything drawn so far (before a slow step or at the end).
  void present() { presenter_.awaitingAnswer(model_); }
  // Whether the presenter would draw a change made now at once.
  bool frameDue() const { return presenter_.frameDue(); }

  // While a ChangeGroup lives, changes reach the presenter as one change,
  // when it ends, so no frame shows them half made (a line rewritten in place).
  // Left by an exception, it tells nothing: the end of the program shows the
  // screen anyway.
  class ChangeGroup {
   public:
    explicit ChangeGroup(Screen& s) : s_(s), exceptions_(std::uncaught_exceptions()) { ++s_.groupDepth_; }
    ~ChangeGroup() {
      if (--s_.groupDepth_ != 0 || !s_.groupChanged_) return;
      s_.groupChanged_ = false;
      if (std::uncaught_exceptions() == exceptions_) s_.presenter_.changed(s_.model_);
    }
    ChangeGroup(const ChangeGroup&) = delete;
    ChangeGroup& operator=(const ChangeGroup&) = delete;

   private:
    Screen& s_;
    int exceptions_;
  };

 private:
  void putChar(uint8_t ch);
  void writeCell(int row, int column, uint8_t ch);
  void scrollUp();
  void touched();

  KeySource& keys_;
  Presenter& presenter_;
  ScreenModel model_;
  unsigned scrolls_ = 0;  // counts scrolls, so the line editor can follow its text
  int groupDepth_ = 0;    // ChangeGroups alive
  bool groupChanged_ = false;
};

}  // namespace qv
