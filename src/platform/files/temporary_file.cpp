// Temporary files: their names, their locks, the signal handler that removes
// the one being written, and the removal of those left by ended processes.
//
// The handler can reach nothing but this file's PendingTemporary, the one
// piece of program-wide state here: a signal handler has no other way in.
// It is written only while the termination signals are blocked.
#include "platform/files/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/common/program_end.h"
#include "platform/files/file_errors.h"

namespace qv {

namespace {

constexpr char kPrefix[] = ".qvtmp-";
constexpr size_t kRandomPart = 6;  // the XXXXXX of mkostemp
constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

struct PendingTemporary {
  char path[PATH_MAX]{};
  volatile sig_atomic_t armed = 0;
  struct sigaction previous[NSIG]{};
  bool installed[NSIG]{};
};

PendingTemporary g;

// Removes the temporary, then lets the signal do what it did before: the
// previous action is put back and the signal raised again; it is delivered
// to that action as soon as this handler returns.
void onTermination(int sig) {
  const int savedErrno = errno;
  if (g.armed) {
    ::unlink(g.path);
    g.armed = 0;
  }
  ::sigaction(sig, &g.previous[sig], nullptr);
  ::raise(sig);
  errno = savedErrno;
}

sigset_t terminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kTerminationSignals) sigaddset(&set, sig);
  return set;
}

// Holds the termination signals back for a scope, so the temporary and the
// handler's record of it change together.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t set = terminationSignals();
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_{};
};

// An ignored signal stays ignored; any other action (the default, or the
// terminal's handler) runs after the temporary is gone.
void installCleanup() {
  for (int sig : kTerminationSignals) {
    struct sigaction current {};
    ::sigaction(sig, nullptr, &current);
    if (current.sa_handler == SIG_IGN || current.sa_handler == onTermination) continue;
    struct sigaction sa {};
    sa.sa_handler = onTermination;
    sa.sa_mask = terminationSignals();
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, &g.previous[sig]);
    g.installed[sig] = true;
  }
}

void removeCleanup() {
  for (int sig : kTerminationSignals)
    if (g.installed[sig]) {
      ::sigaction(sig, &g.previous[sig], nullptr);
      g.installed[sig] = false;
    }
}

// The process id in a temporary file's name, or 0 for any other name.
pid_t ownerOf(const char* name) {
  if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return 0;
  const char* p = name + sizeof kPrefix - 1;
  long pid = 0;
  const char* digits = p;
  while (*p >= '0' && *p <= '9' && p - digits < 10) pid = pid * 10 + (*p++ - '0');
  if (p == digits || *p != '-' || std::strlen(p + 1) != kRandomPart) return 0;
  return static_cast<pid_t>(pid);
}

bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

void removeAbandonedTemporaries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  const int dirFd = ::dirfd(d);
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(d)) {
    const pid_t owner = ownerOf(entry->d_name);
    if (owner <= 0 || owner == self || processRuns(owner)) continue;
    // The process of that number is gone; its lock tells whether the file
    // is still being written all the same (by a process this one cannot see).
    const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino &&
        named.st_dev == opened.st_dev)
      ::unlinkat(dirFd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(d);
}

std::string temporaryFileTemplate(const std::string& dir) {
  return dir + "/" + kPrefix + std::to_string(::getpid()) + "-" + std::string(kRandomPart, 'X');
}

TemporaryFile::TemporaryFile(const std::string& dir, const std::string& forName) {
  removeAbandonedTemporaries(dir);
  // Short and fixed apart from the directory, so a long target name cannot push it past the limit.
  std::string name = temporaryFileTemplate(dir);
  if (name.size() >= sizeof g.path) failWith("Bad file name", forName, std::strerror(ENAMETOOLONG));
  const SignalsHeld held;
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    failWithSystemError(err, createErrorMessage(err, dir), forName);
  }
  // Locked from its first moment: a fresh file nobody else has open, so this cannot wait.
  ::flock(fd, LOCK_EX | LOCK_NB);
  fd_ = fd;
  path_ = std::move(name);
  std::memcpy(g.path, path_.c_str(), path_.size() + 1);
  installCleanup();
  g.armed = 1;
}

TemporaryFile::~TemporaryFile() {
  const SignalsHeld held;
  if (!placed_) ::unlink(path_.c_str());
  g.armed = 0;
  removeCleanup();
  // The data was synced before it was placed; the lock goes with the descriptor.
  ::close(fd_);
}

int TemporaryFile::replace(const std::string& target) {
  const SignalsHeld held;
  if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
  placed_ = true;
  g.armed = 0;
  return 0;
}

int TemporaryFile::placeNew(const std::string& target) {
  const SignalsHeld held;
  // Both calls fail with EEXIST instead of replacing, so a file created
  // meanwhile is kept; link() serves file systems whose rename lacks the
  // no-replace flag.
  if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    placed_ = true;
    g.armed = 0;
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return errno;
  return ::link(path_.c_str(), target.c_str()) == 0 ? 0 : errno;  // the temporary's name goes in the destructor
}

}  // namespace qv
