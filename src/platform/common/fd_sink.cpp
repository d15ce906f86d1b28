// Writing everything to a file descriptor.
#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

#include "platform/common/byte_sink.h"
#include "platform/common/program_end.h"

namespace qv {

// Writes in a loop, since a descriptor may take only part of the bytes at once, and polls for up
// to a second at a time while it is full.
void FdSink::write(std::string_view bytes) {
  if (failed_) return;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 1000);
      continue;
    }
    // A write that returns 0 sets no errno, so it counts as EIO.
    const int err = n < 0 ? errno : EIO;
    if (onFailure_ == OnFailure::End) {
      failed_ = true;
      const bool full = err == ENOSPC || err == EDQUOT || err == EFBIG;
      failWith(full ? "Disk full" : "Device I/O Error", "standard output", std::strerror(err));
    }
    // Under Drop the rest of these bytes is lost, but the next call tries again.
    return;
  }
}

}  // namespace qv
