// File kinds, identities and the standard streams over POSIX.
#include "platform/files/file_probe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

#include "platform/files/file_errors.h"

namespace qv {

namespace {

// Turns stat results into a FileProbe, for a name or for an open descriptor, and moves whole
// standard streams in and out. Both probes share this conversion and hand a failure back as errno
// inside the result, whereas the stream functions end through failWithSystemError, which does not
// return. Nothing is kept between calls, so a probe describes the file only as it was at that
// moment.
FileProbe fromStat(const struct stat& st) {
  FileProbe p;
  p.device = static_cast<unsigned long long>(st.st_dev);
  p.inode = static_cast<unsigned long long>(st.st_ino);
  if (S_ISREG(st.st_mode)) p.kind = FileKind::Regular;
  else if (S_ISDIR(st.st_mode)) p.kind = FileKind::Directory;
  else if (S_ISFIFO(st.st_mode)) p.kind = FileKind::Pipe;
  else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) p.kind = FileKind::Device;
  else if (S_ISSOCK(st.st_mode)) p.kind = FileKind::Socket;
  else p.kind = FileKind::Other;
  return p;
}

}  // namespace

FileProbe probeFile(const std::string& name) {
  struct stat st {};
  // stat follows symbolic links, so kind, device and inode are the target's; a dangling link fails
  // with ENOENT.
  if (::stat(name.c_str(), &st) != 0) {
    FileProbe p;
    p.systemError = errno;
    return p;
  }
  return fromStat(st);
}

FileProbe probeStandardStream(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    FileProbe p;
    p.systemError = errno;
    return p;
  }
  return fromStat(st);
}

std::optional<std::string> symbolicLinkText(const std::string& name) {
  struct stat st {};
  // lstat looks at the link itself; stat would follow it and never report S_ISLNK.
  if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
  std::string text(PATH_MAX, '\0');
  const ssize_t n = ::readlink(name.c_str(), text.data(), text.size());
  // readlink adds no terminating zero, so its count sets the length; if it fails, the result is an
  // empty string, not nullopt.
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

std::string resolvedDirectoryOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  // "a/b" gives "a", "b" gives "."; "/b" needs its own case, as substr(0, 0) would be empty.
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
  // Only the directory is resolved, so the file need not exist; realpath allocates the result,
  // hence the free.
  char* real = ::realpath(dir.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string out(real);
  std::free(real);
  return out;
}

bool standardOutputIsTerminal() { return ::isatty(1) == 1; }

std::string readStandardInput() {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(0, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, since building the message may change errno.
      const int err = errno;
      failWithSystemError(err, readErrorMessage(err));
    }
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

void writeStandardOutput(std::string_view bytes) {
  if (const int err = writeAllBytes(1, bytes); err != 0) failWithSystemError(err, writeErrorMessage(err));
}

std::string systemErrorText(int err) { return std::generic_category().message(err); }

std::string_view fileKindPhrase(FileKind kind) {
  switch (kind) {
    case FileKind::Missing: return "missing";
    case FileKind::Regular: return "a regular file";
    case FileKind::Directory: return "a directory";
    case FileKind::Pipe: return "a pipe";
    case FileKind::Device: return "a device";
    case FileKind::Socket: return "a socket";
    case FileKind::Other: break;
  }
  return "not a regular file";
}

}  // namespace qv
