// TerminalPresenter::frameDue says exactly when the next change is drawn at
// once rather than coalesced: 16 ms after the last frame.
#include "platform/presenters/terminal_presenter.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Only the number of writes matters here; the bytes are dropped.
struct CountingPort : TerminalPort {
  int writes = 0;
  void write(std::string_view) override { ++writes; }
  TerminalSize size() override { return {}; }
};

TEST(TerminalPresenterFrameDue, TrueExactlyWhenAChangeWouldBeDrawnAtOnce) {
  CountingPort port;
  int64_t now = 1000;
  GraphicsProfile profile;
  profile.backend = GraphicsBackend::Unicode;
  // The clock reads now by reference, so the test moves time by hand without sleeping.
  TerminalPresenter p(port, profile, [&now] { return now; });
  ScreenModel m;
  EXPECT_TRUE(p.frameDue()) << "nothing drawn yet";
  p.awaitingAnswer(m);
  const int afterFirst = port.writes;
  EXPECT_FALSE(p.frameDue());

  // One millisecond short of the interval, counted from the first frame at 1000.
  now += TerminalPresenter::kFrameIntervalMs - 1;
  EXPECT_FALSE(p.frameDue());
  m.text[0][0] = 'A';
  ++m.generation;
  p.changed(m);
  EXPECT_EQ(port.writes, afterFirst) << "coalesced, as frameDue said";

  // The change held back a millisecond ago did not restart the wait.
  now += 1;
  EXPECT_TRUE(p.frameDue());
  m.text[0][0] = 'B';
  ++m.generation;
  p.changed(m);
  // One write covers both the held-back 'A' and the 'B' that replaced it.
  EXPECT_EQ(port.writes, afterFirst + 1) << "drawn at once, as frameDue said";
  EXPECT_FALSE(p.frameDue());
}

}  // namespace
}  // namespace qv
