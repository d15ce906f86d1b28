// The data file's advisory lock over flock(2).
#include "platform/files/file_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/common/program_end.h"

namespace qv {

namespace {

constexpr int kPollMs = 10;

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

int openForLock(const std::string& name) {
  // Either way of opening will do for flock; a file one may write but not read is rare, not impossible.
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  return fd;
}

}  // namespace

FileLock::FileLock(const std::string& name, std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
    const int fd = openForLock(name);
    if (fd < 0) return;
    struct stat locked {};
    if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
      ::close(fd);
      return;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        ::close(fd);
        return;
      }
      if (Clock::now() >= deadline) {
        ::close(fd);
        const long long ms = wait.count();
        const std::string waited = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
        failWith("Device I/O Error", name, "in use by another program (still locked after " + waited + ")");
      }
      ::poll(nullptr, 0, kPollMs);
    }
    struct stat current {};
    const bool stillThere = ::stat(name.c_str(), &current) == 0;
    if (stillThere && sameFile(current, locked)) {
      fd_ = fd;
      return;
    }
    ::close(fd);
    if (!stillThere) return;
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
