// Terminal ownership and the signal handlers that give it back.
//
// The handlers can reach nothing but this file's SignalState: the one piece
// of program-wide state, because a signal handler has no other way in. It
// is filled before the handlers are installed and only read by them.
#include "platform/terminal/terminal_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?2004h\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view kLeave = "\x1b[0m\x1b[?25h\x1b[?2004l\x1b[?1049l";
// Asked after the reset when the terminal answered it at start-up: its reply
// means the terminal has acted on every byte before it. A terminal that
// reads the reset only after its child has ended may never draw the cursor
// it was told to show (xterm with -hold does not: it draws the cursor only
// once it finds no more input, and an ended child's pty is an error there),
// so the program waits for the reply and then a moment more, in which the
// terminal, its reply sent, gets round to drawing.
constexpr std::string_view kEndQuery = "\x1b[c";
constexpr int kEndReplyTimeoutMs = 1000;  // as long as the start-up query waits
constexpr long kSettleNs = 30'000'000;
constexpr size_t kResetCapacity = 512;

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kEventSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

struct SignalState {
  int termFd = -1;  // for tcsetattr
  int inFd = -1;
  int outFd = -1;
  int wakeRead = -1, wakeWrite = -1;
  termios saved{};
  termios raw{};
  bool haveTermios = false;
  // Two reset strings, so a new one can be prepared while the other is live.
  char reset[2][kResetCapacity]{};
  volatile sig_atomic_t resetLength[2]{};
  volatile sig_atomic_t resetIndex = 0;
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t confirmEnd = 0;  // the terminal answered the device attributes
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t resumed = 0;
  struct sigaction previous[NSIG]{};
  bool installed[NSIG]{};
};

SignalState g;

// False when the terminal took only part of it (gone, or not writable).
bool writeAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n > 0) {
      data += n;
      length -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

int64_t monotonicMs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Reads and drops input until a device-attributes reply (ESC [ ? digits and
// semicolons c) has come, or for at most `timeoutMs`; whether it came.
// Async-signal-safe.
bool awaitDeviceAttributes(int fd, int timeoutMs) {
  const int64_t deadline = monotonicMs() + timeoutMs;
  int state = 0;  // 0 outside, 1 after ESC, 2 after ESC [, 3 inside the reply
  for (;;) {
    const int64_t left = deadline - monotonicMs();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || (p.revents & POLLIN) == 0) return false;
    char buf[256];
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    for (ssize_t i = 0; i < got; ++i) {
      const char c = buf[i];
      if (c == '\x1b') state = 1;
      else if (state == 1) state = c == '[' ? 2 : 0;
      else if (state == 2) state = c == '?' ? 3 : 0;
      else if (state == 3 && c == 'c') return true;
      else if (state == 3 && !((c >= '0' && c <= '9') || c == ';')) state = 0;
    }
  }
}

// The prepared reset string, then (see kEndQuery) the wait for the terminal
// to have acted on it. Async-signal-safe.
void writeReset() {
  const int i = g.resetIndex;
  const bool whole = writeAll(g.outFd, g.reset[i], static_cast<size_t>(g.resetLength[i]));
  if (whole && g.confirmEnd && g.inFd >= 0 && writeAll(g.outFd, kEndQuery.data(), kEndQuery.size()))
    if (awaitDeviceAttributes(g.inFd, kEndReplyTimeoutMs)) {
      timespec settle{0, kSettleNs};
      while (::nanosleep(&settle, &settle) != 0 && errno == EINTR) {
      }
    }
}

void wake() {
  if (g.wakeWrite >= 0) {
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(g.wakeWrite, &b, 1);
  }
}

// Async-signal-safe: the prepared reset string, then the saved modes.
// `confirm`: wait for the terminal (an end; a stop hands it to the shell).
void giveBackFromHandler(bool confirm) {
  if (confirm) {
    writeReset();
  } else {
    const int i = g.resetIndex;
    writeAll(g.outFd, g.reset[i], static_cast<size_t>(g.resetLength[i]));
  }
  if (g.haveTermios) ::tcsetattr(g.termFd, TCSANOW, &g.saved);
}

void takeOverFromHandler() {
  if (g.haveTermios) ::tcsetattr(g.termFd, TCSANOW, &g.raw);
  writeAll(g.outFd, kEnter.data(), kEnter.size());
}

void onEndSignal(int sig) {
  const int savedErrno = errno;
  if (g.active) giveBackFromHandler(true);
  // SA_RESETHAND has put the default action back; it runs when we return.
  ::raise(sig);
  errno = savedErrno;
}

void onStop(int) {
  const int savedErrno = errno;
  if (g.active) giveBackFromHandler(false);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction mine {};
  ::sigaction(SIGTSTP, &dfl, &mine);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);  // stops here until continued
  ::sigaction(SIGTSTP, &mine, nullptr);
  if (g.active) takeOverFromHandler();
  g.resumed = 1;
  wake();
  errno = savedErrno;
}

void onEvent(int sig) {
  const int savedErrno = errno;
  if (sig == SIGWINCH) g.resized = 1;
  if (sig == SIGCONT) g.resumed = 1;
  wake();
  errno = savedErrno;
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction current {};
  ::sigaction(sig, nullptr, &current);
  // Keep what someone else chose (ignored, or a sanitizer's handler) for the end signals.
  if (handler == onEndSignal && current.sa_handler != SIG_DFL) return;
  if (sig == SIGTSTP && current.sa_handler == SIG_IGN) return;  // no job control here
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  ::sigaction(sig, &sa, &g.previous[sig]);
  g.installed[sig] = true;
}

void prepareReset(std::string_view extra) {
  const int next = 1 - g.resetIndex;
  std::string s(extra);
  s += kLeave;
  const size_t n = std::min(s.size(), kResetCapacity);
  std::memcpy(g.reset[next], s.data(), n);
  g.resetLength[next] = static_cast<sig_atomic_t>(n);
  g.resetIndex = next;
}

}  // namespace

TerminalSession::TerminalSession(int inFd, int outFd, bool breakKey) : inFd_(inFd), outFd_(outFd) {
  int pipeFds[2];
  if (::pipe(pipeFds) == 0) {
    for (int fd : pipeFds) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    g.wakeRead = pipeFds[0];
    g.wakeWrite = pipeFds[1];
  }
  g.outFd = outFd;
  g.inFd = inFd;
  g.confirmEnd = 0;
  g.termFd = inFd >= 0 ? inFd : outFd;
  g.haveTermios = ::tcgetattr(g.termFd, &g.saved) == 0;
  if (g.haveTermios) {
    g.raw = g.saved;
    // Raw input, but signals stay on for Ctrl-Z; Ctrl-C (when it is the break
    // key) and Ctrl-\ arrive as bytes instead of killing the program.
    g.raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    g.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    g.raw.c_lflag |= ISIG;
    g.raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    g.raw.c_cflag |= CS8;
    g.raw.c_cc[VMIN] = 1;
    g.raw.c_cc[VTIME] = 0;
    if (breakKey) g.raw.c_cc[VINTR] = _POSIX_VDISABLE;
    g.raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  }
  prepareReset({});
  for (int sig : kEndSignals) install(sig, onEndSignal, SA_RESETHAND);
  install(SIGTSTP, onStop, 0);
  for (int sig : kEventSignals)
    if (sig != SIGTSTP) install(sig, onEvent, SA_RESTART);
  g.active = 1;
  active_ = true;
  if (g.haveTermios) ::tcsetattr(g.termFd, TCSAFLUSH, &g.raw);
  write(kEnter);
}

TerminalSession::~TerminalSession() {
  restore();
  for (int fd : {g.wakeRead, g.wakeWrite})
    if (fd >= 0) ::close(fd);
  g.wakeRead = g.wakeWrite = -1;
}

void TerminalSession::restore() {
  if (!active_) return;
  active_ = false;
  // Signals first: from here on nothing takes the terminal over again.
  for (int sig = 1; sig < NSIG; ++sig)
    if (g.installed[sig]) {
      ::sigaction(sig, &g.previous[sig], nullptr);
      g.installed[sig] = false;
    }
  g.active = 0;
  writeReset();
  // TCSAFLUSH also drops input nobody read (late replies, keys typed after the end).
  if (g.haveTermios) ::tcsetattr(g.termFd, TCSAFLUSH, &g.saved);
}

void TerminalSession::write(std::string_view bytes) { writeAll(outFd_, bytes.data(), bytes.size()); }

TerminalSize TerminalSession::size() {
  TerminalSize s;
  winsize ws{};
  if (::ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    s.columns = ws.ws_col;
    s.rows = ws.ws_row;
    s.pixelWidth = ws.ws_xpixel;
    s.pixelHeight = ws.ws_ypixel;
  }
  return s;
}

TerminalEvents TerminalSession::takeEvents() {
  TerminalEvents ev;
  if (g.resized) {
    g.resized = 0;
    ev.resized = true;
  }
  if (g.resumed) {
    g.resumed = 0;
    ev.resumed = true;
    // Stopped by SIGSTOP the terminal may have been changed meanwhile; take it again.
    if (active_ && g.haveTermios) ::tcsetattr(g.termFd, TCSANOW, &g.raw);
    if (active_) write(kEnter);
  }
  return ev;
}

void TerminalSession::setExitSequence(std::string_view bytes) { prepareReset(bytes); }

TerminalSession::Wait TerminalSession::waitForInput(int timeoutMs, std::string& input) {
  pollfd fds[2] = {{inFd_, POLLIN, 0}, {g.wakeRead, POLLIN, 0}};
  const int n = ::poll(fds, 2, timeoutMs);
  if (n < 0) return errno == EINTR ? Wait::Woken : Wait::End;
  if (n == 0) return Wait::Timeout;
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (::read(g.wakeRead, drain, sizeof drain) > 0) {
    }
  }
  if (fds[0].revents & POLLNVAL) return Wait::End;  // the descriptor is no longer open: never spin on it
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buf[4096];
    const ssize_t got = ::read(inFd_, buf, sizeof buf);
    if (got > 0) {
      input.assign(buf, static_cast<size_t>(got));
      return Wait::Input;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return Wait::Woken;
    return Wait::End;  // the terminal is gone
  }
  return Wait::Woken;
}

TerminalReplies TerminalSession::probe(std::string& typedAhead, int timeoutMs) {
  ReplyParser parser;
  if (inFd_ < 0) return {};
  write(startupQuery());
  const int64_t deadline = monotonicMs() + timeoutMs;
  for (;;) {
    const int64_t left = deadline - monotonicMs();
    if (left <= 0) break;
    std::string input;
    const Wait w = waitForInput(static_cast<int>(left), input);
    if (w == Wait::End) break;
    if (w == Wait::Input && parser.feed(input)) break;
  }
  typedAhead += parser.takeOtherInput();
  if (parser.replies().answeredDeviceAttributes) g.confirmEnd = 1;
  return parser.replies();
}

}  // namespace qv
