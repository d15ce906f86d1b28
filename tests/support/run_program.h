// Test support: runs another program (found on PATH, or named by its path)
// with the given arguments and collects its exit status and both output
// streams: the companion command as users run it, and what is shipped
// beside the programs (man pages, shell completion).
#pragma once
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace qv::test {

struct ProgramRun {
  int status = -1;  // the exit status, 128 + the signal that ended it; -1 when it could not be run
  std::string out;
  std::string err;
};

// `dir`, when given, is the child's current directory; `inChild` runs in the
// child just before the program starts (limits, another user, an input).
inline ProgramRun runProgram(const std::vector<std::string>& argv, const std::string& dir = {},
                             const std::function<void()>& inChild = {}) {
  int outPipe[2], errPipe[2];
  if (argv.empty() || ::pipe(outPipe) != 0) return {};
  if (::pipe(errPipe) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return {};
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) ::close(fd);
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
    if (inChild) inChild();
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ProgramRun r;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* into[2] = {&r.out, &r.err};
  for (int open = 2; open > 0 && ::poll(fds, 2, -1) > 0;) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// Whether `name` is a program on PATH.
inline bool onPath(const std::string& name) {
  return runProgram({"sh", "-c", "command -v \"$0\" >/dev/null", name}).status == 0;
}

}  // namespace qv::test
