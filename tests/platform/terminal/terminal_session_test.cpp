// TerminalSession on a real pseudo-terminal: raw mode and the alternate
// screen on the way in, everything given back on the way out - normally and
// from a signal in a child process - and the start-up query answered.
#include "platform/terminal/terminal_session.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace qv {
namespace {

// The test's own terminal: the session gets the slave end, and the test reads and types at the
// master. 80 by 25 is what the size checks expect.
struct Pty {
  int master = -1, slave = -1;
  Pty() {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ok = ::openpty(&master, &slave, nullptr, nullptr, &ws) == 0;
  }
  bool ok = false;
  ~Pty() {
    if (!ok) return;
    ::close(master);
    ::close(slave);
  }
  std::string drain() {
    std::string out;
    char buf[4096];
    for (;;) {
      pollfd p{master, POLLIN, 0};
      // A read with nothing left would block while the slave is open, so 100 ms of quiet counts as
      // the end of the output.
      if (::poll(&p, 1, 100) <= 0) break;
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  // Read through the test's own slave descriptor, so the modes can still be asked for after the
  // session, or the child that ran it, has gone.
  termios modes() const {
    termios t{};
    ::tcgetattr(slave, &t);
    return t;
  }
};

bool sameModes(const termios& a, const termios& b) {
  // Compared field by field: a memcmp of the whole struct would take in padding and line speeds
  // too.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(TerminalSession, RawModeInAndEverythingBackOut) {
  Pty pty;
  if (!pty.ok) GTEST_SKIP() << "no pseudo-terminals here";
  const termios before = pty.modes();
  {
    TerminalSession s(pty.slave, pty.slave, true);
    s.setExitSequence("\x1b_Ga=d,d=I,i=1,q=2\x1b\\");
    const termios raw = pty.modes();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(raw.c_lflag & ISIG, 0u);  // Ctrl-Z still suspends
    EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE);  // Ctrl-C is the break key, a byte
    // rfind from position 0 can match only at the very start, so nothing may be written before the
    // switch to the alternate screen.
    EXPECT_EQ(pty.drain().rfind("\x1b[?1049h", 0), 0u);
    EXPECT_EQ(s.size().columns, 80);
    EXPECT_EQ(s.size().rows, 25);
  }
  EXPECT_TRUE(sameModes(pty.modes(), before));
  const std::string out = pty.drain();
  EXPECT_NE(out.find("\x1b_Ga=d"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 8), "\x1b[?1049l");
}

TEST(TerminalSession, ProbeCollectsRepliesAndKeepsTypedKeys) {
  Pty pty;
  if (!pty.ok) GTEST_SKIP() << "no pseudo-terminals here";
  TerminalSession s(pty.slave, pty.slave, true);
  pty.drain();
  const std::string answer = "x\x1b[?62;4c";
  // The answer is queued before probe asks. It has no line end, so it can be read only because the
  // session has already left canonical mode.
  ASSERT_EQ(::write(pty.master, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
  std::string typed;
  const TerminalReplies r = s.probe(typed, 2000);
  EXPECT_TRUE(r.hasAttribute(4));
  EXPECT_EQ(typed, "x");
  EXPECT_NE(pty.drain().find(std::string(startupQuery())), std::string::npos);
}

// A terminal that answered at start-up is asked once more after the whole
// reset, and the program waits for that reply before it gives cooked mode
// back: ending earlier lets a terminal read the reset only after its child
// is gone (xterm then leaves the cursor undrawn), and a reply that came
// after cooked mode was back would be echoed onto the shell's screen.
TEST(TerminalSession, EndIsConfirmedByTheTerminalThatAnsweredAtStartUp) {
  for (const bool answers : {true, false}) {
    Pty pty;
    if (!pty.ok) GTEST_SKIP() << "no pseudo-terminals here";
    const termios before = pty.modes();
    auto s = std::make_unique<TerminalSession>(pty.slave, pty.slave, true);
    pty.drain();
    if (answers) {
      ASSERT_EQ(::write(pty.master, "\x1b[?62;4c", 9), 9);
    }
    std::string typed;
    s->probe(typed, answers ? 2000 : 50);
    pty.drain();
    std::atomic<bool> replied = false;
    std::string seen;
    std::thread terminal([&] {
      if (!answers) return;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (seen.find("\x1b[?1049l\x1b[c") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        seen += pty.drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      replied = true;
      [[maybe_unused]] ssize_t n = ::write(pty.master, "k\x1b[?62;4c", 10);  // a late key, then the reply
    });
    s.reset();
    const bool returnedAfterReply = replied;
    terminal.join();
    if (!answers) seen = pty.drain();
    EXPECT_TRUE(sameModes(pty.modes(), before)) << answers;
    const size_t leave = seen.find("\x1b[?1049l");
    ASSERT_NE(leave, std::string::npos) << answers;
    EXPECT_LT(seen.find("\x1b[?25h"), leave) << answers;
    if (answers) {
      EXPECT_EQ(seen.substr(leave), "\x1b[?1049l\x1b[c");
      EXPECT_TRUE(returnedAfterReply);
      EXPECT_EQ(pty.drain(), "");  // nothing echoed after the end
    } else {
      EXPECT_EQ(seen.substr(leave), "\x1b[?1049l");  // no question a silent terminal would not answer
    }
  }
}

TEST(TerminalSession, WindowChangeWakesTheWaitAndIsReported) {
  Pty pty;
  if (!pty.ok) GTEST_SKIP() << "no pseudo-terminals here";
  TerminalSession s(pty.slave, pty.slave, true);
  ::raise(SIGWINCH);
  std::string input;
  // The signal was raised before the wait began, so a wait that noticed only signals arriving
  // during it would time out here.
  EXPECT_EQ(s.waitForInput(1000, input), TerminalSession::Wait::Woken);
  EXPECT_TRUE(s.takeEvents().resized);
  EXPECT_FALSE(s.takeEvents().resized);
}

TEST(TerminalSession, TerminationSignalRestoresThenEndsTheProcess) {
  for (int sig : {SIGTERM, SIGHUP}) {
    Pty pty;
    if (!pty.ok) GTEST_SKIP() << "no pseudo-terminals here";
    const termios before = pty.modes();
    const pid_t pid = ::fork();
    if (pid == 0) {
      TerminalSession s(pty.slave, pty.slave, true);
      s.setExitSequence("<exit>");
      ::raise(sig);
      ::_exit(0);  // not reached: the signal's own action ends the child
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that got as far as _exit(0) fails here: it must die of the signal itself.
    ASSERT_TRUE(WIFSIGNALED(status)) << sig;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(sameModes(pty.modes(), before)) << sig;
    const std::string out = pty.drain();
    EXPECT_NE(out.find("<exit>\x1b[0m\x1b[?25h\x1b[?2004l\x1b[?1049l"), std::string::npos) << sig;
  }
}

TEST(TerminalSession, InputDescriptorThatIsNoLongerOpenEndsTheWait) {
  Pty pty;
  if (!pty.ok) GTEST_SKIP() << "no pseudo-terminals here";
  // A duplicate, so closing it invalidates only the session's input; the slave itself stays open
  // for output and for Pty's own close.
  const int in = ::dup(pty.slave);
  ASSERT_GE(in, 0);
  TerminalSession s(in, pty.slave, true);
  ::close(in);
  std::string input;
  EXPECT_EQ(s.waitForInput(1000, input), TerminalSession::Wait::End);
}

}  // namespace
}  // namespace qv
