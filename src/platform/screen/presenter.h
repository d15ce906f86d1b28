// A presenter shows the screen model somewhere: a terminal, a plain
// transcript, or nowhere (tests). It never calls back into the dialogue.
#pragma once
#include <string_view>

#include "platform/screen/screen_model.h"

namespace qv {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // The model changed; a presenter may coalesce and draw later.
  virtual void changed(const ScreenModel&) {}
  // Whether a change made now would be drawn at once rather than coalesced.
  // Text that changes faster than frames are shown (a running counter) is
  // made only when this is true, and once more when it stops changing.
  virtual bool frameDue() const { return false; }
  // A key was echoed: the user is waiting to see it.
  virtual void echoed(const ScreenModel&) {}
  // An answer is about to be read: everything so far must be visible.
  virtual void awaitingAnswer(const ScreenModel&) {}
  // The answer line was read (the raw typed text, code page 437).
  virtual void answerRead(const ScreenModel&, std::string_view) {}
  virtual void bell() {}
  // The program is ending; `message` is the final message, if any.
  virtual void finish(const ScreenModel&) {}
};

class NullPresenter : public Presenter {};

}  // namespace qv
