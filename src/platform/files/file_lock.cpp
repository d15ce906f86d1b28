// The data file's advisory lock over flock(2).
#include "platform/files/file_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "platform/common/program_end.h"

namespace qv {

namespace {

constexpr int kPollMs = 10;
constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The signal that came during a wait: a handler can reach nothing else.
volatile sig_atomic_t g_signalDuringWait = 0;

void onSignalDuringWait(int sig) { g_signalDuringWait = sig; }

// Catches the termination signals for the length of a wait, so one that
// comes then ends the wait instead of the program; the actions there before
// (the terminal's reset, the default end) are put back afterwards.
class SignalsCaughtDuringWait {
 public:
  SignalsCaughtDuringWait() {
    g_signalDuringWait = 0;
    for (size_t i = 0; i < std::size(kTerminationSignals); ++i) {
      struct sigaction sa {};
      sa.sa_handler = onSignalDuringWait;
      sigemptyset(&sa.sa_mask);
      ::sigaction(kTerminationSignals[i], nullptr, &previous_[i]);
      // An ignored signal stays ignored.
      if (previous_[i].sa_handler == SIG_IGN) continue;
      ::sigaction(kTerminationSignals[i], &sa, nullptr);
      caught_[i] = true;
    }
  }
  ~SignalsCaughtDuringWait() {
    for (size_t i = 0; i < std::size(kTerminationSignals); ++i)
      if (caught_[i]) ::sigaction(kTerminationSignals[i], &previous_[i], nullptr);
  }
  SignalsCaughtDuringWait(const SignalsCaughtDuringWait&) = delete;
  SignalsCaughtDuringWait& operator=(const SignalsCaughtDuringWait&) = delete;

  // Ends the wait if a signal came (closing `fd`, when one is open).
  static void check(int fd, const std::string& name) {
    const int sig = g_signalDuringWait;
    if (sig == 0) return;
    if (fd >= 0) ::close(fd);
    const char* what = sig == SIGTERM ? "SIGTERM" : sig == SIGHUP ? "SIGHUP" : sig == SIGINT ? "SIGINT" : "SIGQUIT";
    ProgramEnd end{EndReason::Signal, {}, name,
                   std::string("ended by ") + what + " while waiting for another program's lock on it"};
    end.signal = sig;
    throw end;
  }

 private:
  struct sigaction previous_[std::size(kTerminationSignals)] {};
  bool caught_[std::size(kTerminationSignals)]{};
};

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int openForLock(const std::string& name) {
  // Either way of opening will do for flock; a file one may write but not read is rare, not impossible.
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  return fd;
}

}  // namespace

FileLock::FileLock(const std::string& name, std::chrono::milliseconds wait) { take(name, wait, nullptr); }

FileLock::FileLock(const std::string& name, std::chrono::milliseconds wait, const std::function<void()>& waiting) {
  take(name, wait, &waiting);
}

// `waiting`: null where a signal during the wait ends the program as always.
void FileLock::take(const std::string& name, std::chrono::milliseconds wait, const std::function<void()>* waiting) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + wait;
  std::optional<SignalsCaughtDuringWait> signals;
  // A signal caught while waiting counts however the wait ends.
  const auto done = [&signals, &name](int fd) {
    if (signals) signals->check(fd, name);
  };
  for (;;) {
    const int fd = openForLock(name);
    if (fd < 0) {
      done(-1);
      return;
    }
    struct stat locked {};
    if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
      ::close(fd);
      done(-1);
      return;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        ::close(fd);
        done(-1);
        return;
      }
      if (waiting != nullptr && !signals) {
        signals.emplace();
        try {
          if (*waiting) (*waiting)();
        } catch (...) {
          ::close(fd);
          throw;
        }
      }
      done(fd);
      if (Clock::now() >= deadline) {
        ::close(fd);
        const long long ms = wait.count();
        const std::string waited = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
        failWith("Device I/O Error", name, "in use by another program (still locked after " + waited + ")");
      }
      ::poll(nullptr, 0, kPollMs);
      done(fd);
    }
    struct stat current {};
    const bool stillThere = ::stat(name.c_str(), &current) == 0;
    if (stillThere && sameFile(current, locked)) {
      done(fd);
      fd_ = fd;
      return;
    }
    ::close(fd);
    if (!stillThere) {
      done(-1);
      return;
    }
    // The holder put a new file in place while this one waited: lock that one.
  }
}

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor gives the lock back
  fd_ = -1;
}

}  // namespace qv
