// File services over POSIX: whole-file reads, all-or-nothing replacement of a
// file, and the directory listing. Every failure becomes one of the system's
// file-error messages and ends the program.
#include "platform/files/file_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <climits>
#include <cstdlib>

#include "platform/files/file_errors.h"
#include "platform/common/program_end.h"

namespace qv {

std::string writeErrorMessage(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // a file-size limit is a full disk as far as the user can tell
      return "Disk full";
    case EMFILE:
    case ENFILE:
    case EMLINK:
      return "Too many files";
    case ENAMETOOLONG:
    case ENOENT:  // a directory part of the name that does not exist
    case ENOTDIR:
    case ELOOP:
    case EINVAL:
    case EISDIR:
    case EILSEQ:
      return "Bad file name";
    default:  // EACCES, EPERM, EROFS, EIO, ...
      return "Device I/O Error";
  }
}

std::string readErrorMessage(int err) {
  switch (err) {
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case EILSEQ:
      return "Bad file name";
    case EMFILE:
    case ENFILE:
      return "Too many files";
    default:
      return "Device I/O Error";
  }
}

void failWithSystemError(int err, std::string message) {
  FileError e;
  e.reason = EndReason::Error;
  e.message = std::move(message);
  e.systemError = err;
  throw e;
}

namespace {

// The error number is taken before the message is made.
[[noreturn]] void failRead(int err) { failWithSystemError(err, readErrorMessage(err)); }
[[noreturn]] void failWrite(int err) { failWithSystemError(err, writeErrorMessage(err)); }

}  // namespace

int writeAllBytes(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

namespace {

bool containsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

// Closes a descriptor on every path out of a scope.
struct FdGuard {
  int fd = -1;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
  int release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

// Replacing a symbolic link should change the file it points to, not turn
// the link into a plain file.
std::string resolveTarget(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(name.c_str(), nullptr)) {
      std::string out(real);
      std::free(real);
      return out;
    }
  }
  return name;
}

// Beyond a file-size limit the kernel would kill the program mid-write;
// with the signal ignored the write fails with EFBIG and ends as "Disk full".
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &old_);
  }
  ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &old_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction old_ {};
};

mode_t newFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

namespace {

std::optional<std::string> readFile(const std::string& name, bool ordinaryOnly) {
  if (name.empty()) return std::nullopt;
  if (containsNul(name)) failWith("Bad file name");
  // Without O_NONBLOCK the open of a named pipe would wait for a writer.
  FdGuard in{::open(name.c_str(), O_RDONLY | O_CLOEXEC | (ordinaryOnly ? O_NONBLOCK : 0))};
  if (in.fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    failRead(errno);
  }
  struct stat st {};
  if (::fstat(in.fd, &st) != 0) failRead(errno);
  // A directory is not a file the user can load: it reads as a missing one.
  if (S_ISDIR(st.st_mode)) return std::nullopt;
  if (ordinaryOnly && !S_ISREG(st.st_mode)) failWith("Bad file mode");

  std::string bytes;
  if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      failRead(errno);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

}  // namespace

std::optional<std::string> readWholeFile(const std::string& name) { return readFile(name, false); }

std::optional<std::string> readOrdinaryFile(const std::string& name) { return readFile(name, true); }

namespace {

// Places `bytes` at `name` through a synced temporary file beside it.
// Without `mayReplace` an existing name is left alone and false returned.
bool placeFile(const std::string& name, std::string_view bytes, bool mayReplace) {
  if (name.empty() || containsNul(name)) failWith("Bad file name");
  const std::string target = mayReplace ? resolveTarget(name) : name;
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) failWithSystemError(EISDIR, "Bad file name");
  struct stat entry {};
  if (!mayReplace && (exists || ::lstat(target.c_str(), &entry) == 0)) return false;
  // A file the user may not write stays as it is, although the directory
  // would let the rename replace it.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) failWrite(errno);
  const mode_t mode = exists ? static_cast<mode_t>(old.st_mode & 07777) : newFileMode();

  // The temporary name is short and fixed so a long target name cannot push it past the limit.
  std::string temp = dir + "/.qvtmp-XXXXXX";
  FdGuard out{::mkostemp(temp.data(), O_CLOEXEC)};
  if (out.fd < 0) failWrite(errno);

  const FileSizeSignalIgnored quietLimit;
  auto fail = [&](int err) {
    if (out.fd >= 0) ::close(out.release());
    ::unlink(temp.c_str());
    failWrite(err);
  };

  if (::fchmod(out.fd, mode) != 0) fail(errno);
  if (int err = writeAllBytes(out.fd, bytes); err != 0) fail(err);
  if (::fsync(out.fd) != 0) fail(errno);
  if (::close(out.release()) != 0) fail(errno);
  if (mayReplace) {
    if (::rename(temp.c_str(), target.c_str()) != 0) fail(errno);
  } else {
    // Both calls fail with EEXIST instead of replacing, so a file created
    // since the check above is kept; link() serves file systems whose rename
    // lacks the no-replace flag.
    int err = 0;
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      err = errno;
      if (err == EINVAL || err == ENOSYS) {
        err = ::link(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
        ::unlink(temp.c_str());
      }
    }
    if (err != 0) {
      ::unlink(temp.c_str());
      if (err == EEXIST) return false;
      failWrite(err);
    }
  }

  // Make the rename itself durable. The new file is already in place, and
  // some file systems refuse to sync a directory, so a failure here is not
  // reported.
  FdGuard d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd >= 0) ::fsync(d.fd);
  return true;
}

}  // namespace

void writeFileAtomically(const std::string& name, std::string_view bytes) { placeFile(name, bytes, true); }

bool createFileAtomically(const std::string& name, std::string_view bytes) { return placeFile(name, bytes, false); }

std::vector<std::string> listDirectory() {
  DIR* dir = ::opendir(".");
  if (dir == nullptr) failRead(errno);
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      int err = errno;
      ::closedir(dir);
      if (err != 0) failRead(err);
      break;
    }
    if (entry->d_name[0] == '.') continue;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      regular = ::stat(entry->d_name, &st) == 0 && S_ISREG(st.st_mode);
    }
    if (regular) names.emplace_back(entry->d_name);
  }
  return names;
}

}  // namespace qv
