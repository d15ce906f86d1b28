// Test support: runs a piece of the program in a forked child, so real
// resource limits (file size, open files) can make writes fail - even as
// root - without touching the test process. Reports how the child ended.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/common/program_end.h"

namespace qv::test {

struct ChildOutcome {
  bool ended = false;   // the code ended with a ProgramEnd
  std::string message;  // its message
  bool crashed = false; // killed by a signal or exited abnormally
  std::string detail = {};  // the end's line for standard error (describeEnd)
};

// Limits the child's file size to `bytes`. The signal that a write beyond
// the limit raises keeps its default (ending the process), so the file
// services must deal with it themselves.
inline void limitFileSize(rlim_t bytes) {
  rlimit lim{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &lim);
}

inline ChildOutcome runInChild(const std::function<void()>& setup, const std::function<void()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return {false, {}, true};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    setup();
    std::string report = "R";  // returned normally
    try {
      body();
    } catch (const ProgramEnd& e) {
      report = "E" + e.message + '\n' + describeEnd(e);
    } catch (...) {
      report = "X";
    }
    ssize_t w = ::write(fds[1], report.data(), report.size());
    ::_exit(w == static_cast<ssize_t>(report.size()) ? 0 : 3);
  }
  ::close(fds[1]);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ChildOutcome out;
  out.crashed = !WIFEXITED(status) || WEXITSTATUS(status) != 0 || got.empty() || got[0] == 'X';
  out.ended = !got.empty() && got[0] == 'E';
  if (out.ended) {
    const size_t split = got.find('\n');
    out.message = got.substr(1, split - 1);
    out.detail = got.substr(split + 1);
  }
  return out;
}

// A child process that runs `setup` (taking a lock, say), then stays until
// told to go, so a test can act while it runs.
class StayingChild {
 public:
  explicit StayingChild(const std::function<void()>& setup = {}) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      if (setup) setup();
      char c = 'R';
      [[maybe_unused]] ssize_t w = ::write(ready[1], &c, 1);
      [[maybe_unused]] ssize_t r = ::read(release[0], &c, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char c = 0;
    [[maybe_unused]] ssize_t r = ::read(ready[0], &c, 1);
    ::close(ready[0]);
    release_ = release[1];
  }
  ~StayingChild() { letGo(); }
  StayingChild(const StayingChild&) = delete;
  StayingChild& operator=(const StayingChild&) = delete;

  pid_t pid() const { return pid_; }
  void letGo() {
    if (pid_ <= 0) return;
    // A byte, not the end of the pipe: a later child has the pipe open too.
    [[maybe_unused]] ssize_t w = ::write(release_, "x", 1);
    ::close(release_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

// The number of a process that has ended.
inline pid_t endedProcessId() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

}  // namespace qv::test
