// RunningCount: a number shown in place while a long step counts up, such as
// loading's day counter. Making and drawing its text costs far more than
// counting, and a frame shows only the latest value, so it is drawn only when
// the presenter would show the change at once, and once more when counting
// stops. The screen then holds what drawing every count would have left, as
// long as each drawing covers the one before (a growing number does).
#pragma once
#include "core/console.h"

namespace qv {

class RunningCount {
 public:
  using Draw = void (*)(Console&, int);

  RunningCount(Console& c, Draw draw) : console_(c), draw_(draw) {}

  // The count has reached n (counts run from 1 up).
  void count(int n) {
    latest_ = n;
    if (console_.screen().frameDue()) show();
  }
  // Counting has stopped, by its end or by an error: the latest count is
  // drawn if it has not been.
  void settle() {
    if (latest_ != shown_) show();
  }

 private:
  void show() {
    // Drawn as one change, so the frame it causes shows the new count whole.
    Screen::ChangeGroup group(console_.screen());
    draw_(console_, latest_);
    shown_ = latest_;
  }

  Console& console_;
  Draw draw_;
  int latest_ = 0;  // 0: nothing counted yet
  int shown_ = 0;
};

}  // namespace qv
