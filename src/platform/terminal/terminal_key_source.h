// TerminalKeySource: keys typed on the terminal, decoded by KeyDecoder with
// the Esc timeout; while it waits it keeps the presenter up to date with
// resizes and resumes. While the terminal is too small to show the screen,
// keys other than the break key are dropped: nobody could see them land.
#pragma once
#include <string>

#include "platform/common/key.h"
#include "platform/presenters/terminal_presenter.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_session.h"

namespace qv {

class TerminalKeySource : public KeySource {
 public:
  TerminalKeySource(TerminalSession& session, TerminalPresenter& presenter, std::string typedAhead = {},
                    int64_t escapeTimeoutMs = KeyDecoder::kDefaultEscapeTimeoutMs);
  Key nextKey() override;

 private:
  TerminalSession& session_;
  TerminalPresenter& presenter_;
  KeyDecoder decoder_;
};

}  // namespace qv
