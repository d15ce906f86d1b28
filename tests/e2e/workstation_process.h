// End-to-end support: the built workstation (or companion command) as a
// process of its own in a scratch directory. The workstation's answers are
// written to it a few lines at a time and its transcript is read back, so a
// test knows when it waits for the next answer - and can run two of them,
// or one and the companion command, on one data file in a chosen order.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace qv::e2e {

inline const std::string kWorkstation = std::string(QV_BINARY_DIR) + "/quorvante";
inline const std::string kCompanion = std::string(QV_BINARY_DIR) + "/quorvante-tool";

// The status as a shell reports it: the exit status, or 128 + the signal.
inline int shellStatus(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

// Starts `argv` in `dir` with standard input from `inFd` (-1: /dev/null) and
// standard output and error into the files named; `beforeExec` runs in the
// child first (a resource limit, another user).
inline pid_t startIn(const test::TempDir& dir, const std::vector<std::string>& argv, int inFd, const std::string& out,
                     const std::string& err, const std::function<void()>& beforeExec = {}) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(120);
    const int in = inFd >= 0 ? inFd : ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(121);
    if (beforeExec) beforeExec();
    std::signal(SIGPIPE, SIG_DFL);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  return pid;
}

class WorkstationProcess {
 public:
  // The transcript goes to NAME.log, standard error to NAME.err.
  WorkstationProcess(const test::TempDir& dir, const std::string& name, const std::function<void()>& beforeExec = {})
      : dir_(dir), name_(name) {
    std::signal(SIGPIPE, SIG_IGN);  // answers written after it ended must not end the test
    int fds[2];
    if (::pipe(fds) != 0) return;
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    pid_ = startIn(dir, {kWorkstation}, fds[0], dir.file(name + ".log"), dir.file(name + ".err"), beforeExec);
    ::close(fds[0]);
    in_ = fds[1];
  }
  ~WorkstationProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (in_ >= 0) ::close(in_);
  }
  WorkstationProcess(const WorkstationProcess&) = delete;
  WorkstationProcess& operator=(const WorkstationProcess&) = delete;

  pid_t pid() const { return pid_; }

  // Types the lines (each ending in "\n") without waiting.
  void type(const std::string& lines) {
    for (char c : lines) answered_ += c == '\n';
    [[maybe_unused]] ssize_t n = ::write(in_, lines.data(), lines.size());
  }
  // Types the lines and waits until every one was answered and the program
  // asks the next question, or it has ended. False if it did neither in time.
  bool answer(const std::string& lines) {
    type(lines);
    return waitUntilAsking();
  }
  bool waitUntilAsking(int ms = 20000) {
    for (int waited = 0; waited < ms; waited += 2) {
      if (asking() || ended()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  bool ended() {
    if (pid_ > 0) {
      int st = 0;
      if (::waitpid(pid_, &st, WNOHANG) == pid_) {
        status_ = shellStatus(st);
        pid_ = -1;
      }
    }
    return pid_ <= 0;
  }
  // Ends the input and waits for the end; the status as the shell reports it.
  int finish() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
    if (pid_ > 0) {
      int st = 0;
      ::waitpid(pid_, &st, 0);
      status_ = shellStatus(st);
      pid_ = -1;
    }
    return status_;
  }
  std::string transcript() const { return test::readBytes(dir_.file(name_ + ".log")); }
  std::string errors() const { return test::readBytes(dir_.file(name_ + ".err")); }

 private:
  // The transcript holds an answer line ("> ...") for every line typed and,
  // after the last, a whole screen: the program waits for the next answer.
  // A screen ending in "SAVING DATA:" is a write still waiting for a lock.
  bool asking() const {
    const std::string t = transcript();
    size_t answers = 0, at = 0, afterLast = 0;
    for (size_t nl; (nl = t.find('\n', at)) != std::string::npos; at = nl + 1)
      if (t.compare(at, 2, "> ") == 0 || t.compare(at, 2, ">\n") == 0) {
        ++answers;
        afterLast = nl + 1;
      }
    if (answers < answered_) return false;
    const size_t screen = t.find("--- screen", afterLast);
    if (screen == std::string::npos) return false;
    size_t lines = 0;
    for (size_t i = screen; i < t.size(); ++i) lines += t[i] == '\n';
    return lines >= 26 && !savingShown();
  }

 public:
  // The last screen shown is a write waiting for the data file's lock:
  // "SAVING DATA:" on its last line of text.
  bool savingShown() const {
    const std::string t = transcript();
    const size_t screen = t.rfind("--- screen");
    if (screen == std::string::npos) return false;
    std::string last;
    for (size_t at = t.find('\n', screen), nl; at != std::string::npos && at + 1 < t.size(); at = nl) {
      nl = t.find('\n', at + 1);
      const std::string line = t.substr(at + 1, (nl == std::string::npos ? t.size() : nl) - at - 1);
      if (line.find_first_not_of(' ') != std::string::npos) last = line;
    }
    return last.substr(0, last.find_last_not_of(' ') + 1) == "SAVING DATA:";
  }

 private:

  const test::TempDir& dir_;
  std::string name_;
  pid_t pid_ = -1;
  int in_ = -1;
  size_t answered_ = 0;
  int status_ = -1;
};

// An address-space limit cannot be tested under AddressSanitizer: it
// reserves far more address space than any limit leaves.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

struct Outcome {
  int status = -1;
  std::string transcript;
  std::string errors;
};

// The workstation (`program`: the built one unless given) in `dir` with
// `answers` on standard input, run to its end; its transcript to `out` (a
// file of the directory unless given), read back only then.
inline Outcome runWorkstation(const test::TempDir& dir, const std::string& answers,
                              const std::function<void()>& beforeExec = {}, const std::string& out = "",
                              const std::string& program = kWorkstation) {
  test::writeBytes(dir.file("answers.txt"), answers);
  const int in = ::open(dir.file("answers.txt").c_str(), O_RDONLY | O_CLOEXEC);
  const std::string transcript = out.empty() ? dir.file("out.log") : out;
  const pid_t pid = startIn(dir, {program}, in, transcript, dir.file("err.log"), beforeExec);
  ::close(in);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::filesystem::remove(dir.file("answers.txt"));
  return {shellStatus(status), out.empty() ? test::readBytes(transcript) : "", test::readBytes(dir.file("err.log"))};
}

}  // namespace qv::e2e
