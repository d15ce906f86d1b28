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
      report = "E" + e.message;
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
  if (out.ended) out.message = got.substr(1);
  return out;
}

}  // namespace qv::test
