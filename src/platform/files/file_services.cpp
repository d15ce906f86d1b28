// File services over POSIX: reads, all-or-nothing replacement of a file, and
// the directory listing. Every failure becomes one of the system's
// file-error messages, with the file and the reason, and ends the program.
#include "platform/files/file_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/common/program_end.h"
#include "platform/files/file_errors.h"
#include "platform/files/temporary_file.h"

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

std::string createErrorMessage(int err, const std::string& dir) {
  struct statvfs fs {};
  // A file system without a fixed number of file slots reports none at all.
  if (err == ENOSPC && ::statvfs(dir.c_str(), &fs) == 0 && fs.f_files > 0 && fs.f_favail == 0) return "Too many files";
  return writeErrorMessage(err);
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

void failWithSystemError(int err, std::string message, std::string file) {
  FileError e;
  e.reason = EndReason::Error;
  e.message = std::move(message);
  e.file = std::move(file);
  e.cause = std::strerror(err);
  e.systemError = err;
  throw e;
}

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

[[noreturn]] void failOn(const std::string& message, const std::string& name, int err) {
  failWithSystemError(err, message, name);
}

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

std::optional<InputFile> InputFile::open(const std::string& name, bool ordinaryOnly) {
  if (name.empty()) return std::nullopt;
  if (containsNul(name)) failWith("Bad file name", name, "a NUL byte in the name");
  // Without O_NONBLOCK the open of a named pipe would wait for a writer.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | (ordinaryOnly ? O_NONBLOCK : 0));
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    failOn(readErrorMessage(errno), name, errno);
  }
  InputFile in(fd, name, 0);
  struct stat st {};
  if (::fstat(fd, &st) != 0) failOn(readErrorMessage(errno), name, errno);
  // A directory is not a file the user can load: it reads as a missing one.
  if (S_ISDIR(st.st_mode)) return std::nullopt;
  if (ordinaryOnly && !S_ISREG(st.st_mode)) failWith("Bad file mode", name, "not a regular file");
  if (S_ISREG(st.st_mode) && st.st_size > 0) in.sizeHint_ = static_cast<size_t>(st.st_size);
  return in;
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)), sizeHint_(other.sizeHint_) {}

std::string InputFile::read(size_t count) {
  std::string bytes;
  if (sizeHint_ > 0) bytes.reserve(std::min(count, sizeHint_));
  char buffer[65536];
  while (bytes.size() < count) {
    const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, count - bytes.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      failOn(readErrorMessage(errno), name_, errno);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

namespace {

// Reads until `count` bytes are in or the file ends, whatever the pieces
// the system hands over; `readAt(into, count, done)` is one read of the
// bytes from `done` on.
template <typename ReadAt>
size_t readFully(char* into, size_t count, const std::string& name, ReadAt readAt) {
  size_t have = 0;
  while (have < count) {
    const ssize_t n = readAt(into + have, count - have, have);
    if (n < 0) {
      if (errno == EINTR) continue;
      failOn(readErrorMessage(errno), name, errno);
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  return have;
}

}  // namespace

size_t InputFile::readInto(char* into, size_t count) {
  return readFully(into, count, name_, [this](char* at, size_t n, size_t) { return ::read(fd_, at, n); });
}

std::string InputFile::readRest() { return read(std::string().max_size()); }

FileBytes InputFile::readRestAsBytes() {
  if (sizeHint_ == 0) return FileBytes(readRest());  // a stream, or a file that looked empty
  // One byte more than the file held when it was looked at, so its end is
  // seen without another buffer; a file grown meanwhile reads on as before.
  const size_t room = sizeHint_ + 1;
  FileBytes bytes = FileBytes::withRoom(room);
  size_t have = 0;
  while (have < room) {
    const ssize_t n = ::read(fd_, bytes.room() + have, room - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      failOn(readErrorMessage(errno), name_, errno);
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  bytes.keep(have);
  if (have < room) return bytes;
  std::string all = std::move(bytes).take();
  all += readRest();
  return FileBytes(std::move(all));
}

bool InputFile::holdsUpTo(std::string_view expected, char stop) {
  char buffer[65536];
  size_t matched = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      failOn(readErrorMessage(errno), name_, errno);
    }
    if (n == 0) return matched == expected.size();
    const size_t got = static_cast<size_t>(n);
    const void* at = std::memchr(buffer, stop, got);
    const size_t before = at == nullptr ? got : static_cast<size_t>(static_cast<const char*>(at) - buffer);
    if (before > expected.size() - matched) return false;
    if (before > 0 && std::memcmp(buffer, expected.data() + matched, before) != 0) return false;
    matched += before;
    if (at != nullptr) return matched == expected.size();
  }
}

size_t InputFile::readLast(char* into, size_t count) {
  struct stat st {};
  if (::fstat(fd_, &st) < 0) failOn(readErrorMessage(errno), name_, errno);
  const auto size = static_cast<size_t>(std::max<off_t>(st.st_size, 0));
  const size_t from = size > count ? size - count : 0;
  return readFully(into, size - from, name_, [this, from](char* at, size_t n, size_t done) {
    return ::pread(fd_, at, n, static_cast<off_t>(from + done));
  });
}

void InputFile::rewind() {
  if (::lseek(fd_, 0, SEEK_SET) < 0) failOn(readErrorMessage(errno), name_, errno);
}

std::optional<std::string> readWholeFile(const std::string& name) {
  std::optional<InputFile> in = InputFile::open(name, false);
  if (!in) return std::nullopt;
  return in->readRest();
}

std::optional<std::string> readOrdinaryFile(const std::string& name) {
  std::optional<InputFile> in = InputFile::open(name, true);
  if (!in) return std::nullopt;
  return in->readRest();
}

std::optional<FileBytes> readFileBytes(const std::string& name, bool ordinaryOnly) {
  std::optional<InputFile> in = InputFile::open(name, ordinaryOnly);
  if (!in) return std::nullopt;
  return in->readRestAsBytes();
}

void failNotFound(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) failOn("File not found", name, EISDIR);
  failOn("File not found", name, errno == ENOTDIR ? ENOTDIR : ENOENT);
}

namespace {

// Places `bytes` at `name` through a synced temporary file beside it.
// Without `mayReplace` an existing name is left alone and false returned.
bool placeFile(const std::string& name, std::span<const std::string_view> pieces, bool mayReplace, Links links) {
  if (name.empty()) failWith("Bad file name", name, "an empty name");
  if (containsNul(name)) failWith("Bad file name", name, "a NUL byte in the name");
  const bool follow = mayReplace && links == Links::Follow;
  const std::string target = follow ? resolveTarget(name) : name;
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));

  // `old`: the file whose mode the new one keeps and whose permission counts.
  struct stat entry {}, old {};
  const bool present = ::lstat(target.c_str(), &entry) == 0;
  const bool exists = follow ? ::stat(target.c_str(), &old) == 0 : present && !S_ISLNK(entry.st_mode);
  if (!follow) old = entry;
  if (exists && S_ISDIR(old.st_mode)) failOn("Bad file name", name, EISDIR);
  if (!mayReplace && present) return false;
  // A file the user may not write stays as it is, although the directory
  // would let the rename replace it.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) failOn(writeErrorMessage(errno), name, errno);
  const mode_t mode = exists ? static_cast<mode_t>(old.st_mode & 07777) : newFileMode();

  TemporaryFile temp(dir, name);  // removed again on every way out but the placing
  const FileSizeSignalIgnored quietLimit;
  auto fail = [&](int err) { failOn(writeErrorMessage(err), name, err); };
  if (::fchmod(temp.fd(), mode) != 0) fail(errno);
  for (std::string_view bytes : pieces)
    if (int err = writeAllBytes(temp.fd(), bytes); err != 0) fail(err);
  if (::fsync(temp.fd()) != 0) fail(errno);
  if (mayReplace) {
    if (int err = temp.replace(target); err != 0) fail(err);
  } else if (int err = temp.placeNew(target); err != 0) {
    if (err == EEXIST) return false;
    fail(err);
  }

  // Make the rename itself durable. The new file is already in place, and
  // some file systems refuse to sync a directory, so a failure here is not
  // reported.
  const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    ::fsync(d);
    ::close(d);
  }
  return true;
}

}  // namespace

void writeFileAtomically(const std::string& name, std::string_view bytes, Links links) {
  placeFile(name, std::span<const std::string_view>(&bytes, 1), true, links);
}

void writeFileAtomically(const std::string& name, std::span<const std::string_view> pieces, Links links) {
  placeFile(name, pieces, true, links);
}

bool createFileAtomically(const std::string& name, std::string_view bytes) {
  return placeFile(name, std::span<const std::string_view>(&bytes, 1), false, Links::Follow);
}

int createFileWithoutAllocating(char* scratch, const char* target, std::string_view bytes) {
  constexpr size_t kRandomPart = 6;
  const size_t length = std::strlen(scratch);
  if (length < kRandomPart) return EINVAL;
  const FileSizeSignalIgnored quietLimit;
  const int fd = ::mkostemp(scratch, O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    std::memset(scratch + length - kRandomPart, 'X', kRandomPart);
    return err;
  }
  ::fchmod(fd, newFileMode());
  int err = writeAllBytes(fd, bytes);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  ::close(fd);
  bool renamed = false;
  if (err == 0) {
    renamed = ::renameat2(AT_FDCWD, scratch, AT_FDCWD, target, RENAME_NOREPLACE) == 0;
    err = renamed ? 0 : errno;
    // File systems whose rename lacks the no-replace flag: a link does the same.
    if ((err == EINVAL || err == ENOSYS) && ::link(scratch, target) == 0) err = 0;
  }
  if (!renamed) ::unlink(scratch);
  std::memset(scratch + length - kRandomPart, 'X', kRandomPart);
  return err;
}

void writeToStandardErrorWithoutAllocating(std::span<const std::string_view> pieces) {
  for (std::string_view piece : pieces) writeAllBytes(2, piece);
}

std::vector<DirectoryEntry> entriesOnTheWay(const std::string& name) {
  constexpr int kLongestChain = 40;  // as the system follows links
  std::vector<DirectoryEntry> out;
  std::string path = name;
  for (int i = 0; i < kLongestChain && !path.empty() && !containsNul(path); ++i) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    struct stat d {};
    if (base.empty() || ::stat(dir.c_str(), &d) != 0) break;
    out.push_back({static_cast<uint64_t>(d.st_dev), static_cast<uint64_t>(d.st_ino), std::move(base)});
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof target) break;
    path = target[0] == '/' ? std::string(target, static_cast<size_t>(n)) : dir + "/" + std::string(target, static_cast<size_t>(n));
  }
  return out;
}

std::vector<std::string> listDirectory() {
  constexpr const char* kHere = "the current directory";
  DIR* dir = ::opendir(".");
  if (dir == nullptr) failOn(readErrorMessage(errno), kHere, errno);
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      int err = errno;
      ::closedir(dir);
      if (err != 0) failOn(readErrorMessage(err), kHere, err);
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
