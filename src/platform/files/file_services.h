// File services: the only place that touches the file system. Failures end
// the program with the system's message (ProgramEnd, naming the file and the
// reason for standard error), never half a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/program_end.h"
#include "platform/files/file_bytes.h"

namespace qv {

// A failure of the file services: the program's message, and the system's
// error number where the system gave one (0 otherwise), for callers that
// name the cause as the system words it. Caught as a ProgramEnd elsewhere.
struct FileError : ProgramEnd {
  int systemError = 0;
};

// A file open for reading, a piece at a time, so a read can stop at what it
// needs however long the file is. Closed when it goes.
class InputFile {
 public:
  // nullopt when `name` does not exist or is a directory. With
  // `ordinaryOnly` a named pipe or a device (one that might never end, or
  // never open) ends with "Bad file mode" at once. Other failures (no
  // permission, a read error) end with the fitting message.
  static std::optional<InputFile> open(const std::string& name, bool ordinaryOnly);
  ~InputFile();
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&&) = delete;
  InputFile(const InputFile&) = delete;

  // Up to `count` more bytes; fewer only where the file ends.
  std::string read(size_t count);
  // The same into `into`, which has room for `count`: the number read.
  size_t readInto(char* into, size_t count);
  // Everything left.
  std::string readRest();
  // Everything left, read straight into memory sized once from the file's
  // size (pages of its own for a long file).
  FileBytes readRestAsBytes();
  // Whether the file's bytes from here up to its first `stop` byte (or its
  // end) are `expected`, read a piece at a time: no copy of a long file.
  bool holdsUpTo(std::string_view expected, char stop);
  // Back to the file's first byte.
  void rewind();
  // The file's last bytes, up to `count` of them, into `into`: the number
  // read. Where the reading stands does not change.
  size_t readLast(char* into, size_t count);

 private:
  InputFile(int fd, std::string name, size_t sizeHint) : fd_(fd), name_(std::move(name)), sizeHint_(sizeHint) {}
  int fd_;
  std::string name_;
  size_t sizeHint_;  // the size of a regular file, 0 when unknown
};

// The whole file; nullopt when it does not exist. Other failures (a
// directory, no permission, a read error) end with the fitting message.
std::optional<std::string> readWholeFile(const std::string& name);

// readWholeFile for the program's own loads: a named pipe or a device ends
// with "Bad file mode" at once.
std::optional<std::string> readOrdinaryFile(const std::string& name);

// readWholeFile (or, with `ordinaryOnly`, readOrdinaryFile) into FileBytes:
// for the files read whole and kept, a data file above all.
std::optional<FileBytes> readFileBytes(const std::string& name, bool ordinaryOnly);

// Ends the program with "File not found" for `name`, saying why (no such
// file, a directory of that name).
[[noreturn]] void failNotFound(const std::string& name);

// What a write does with a symbolic link at the name: replace the file it
// points to (data files, which users keep elsewhere and link to), or
// replace the link itself, leaving what it points to alone (files that
// belong in the directory they are named in, such as pictures).
enum class Links { Follow, Replace };

// Replaces (or creates) `name` all-or-nothing: a temporary file beside it is
// written, flushed, synced and renamed over it. On failure the old file is
// left whole and the program ends with "Disk full", "Too many files",
// "Bad file name" or "Device I/O Error".
void writeFileAtomically(const std::string& name, std::string_view bytes, Links links = Links::Follow);
// The same for a file made of pieces, written one after the other, so a
// long file need not be put together in memory first.
void writeFileAtomically(const std::string& name, std::span<const std::string_view> pieces, Links links = Links::Follow);

// Like writeFileAtomically, but never replaces anything: returns false, and
// writes nothing, when `name` already exists (the check and the placing are
// one step, so a file that appears meanwhile is not overwritten either).
bool createFileAtomically(const std::string& name, std::string_view bytes);

// A directory entry: its directory (by device and inode, however the path
// to it was written) and the name in it.
struct DirectoryEntry {
  uint64_t device = 0, inode = 0;
  std::string name;
  bool operator==(const DirectoryEntry&) const = default;
};

// The entries a name passes through to its file: its own, then, while the
// entry is a symbolic link, the one the link points to (a chain of 40 at
// most). An entry whose directory does not exist ends the list.
std::vector<DirectoryEntry> entriesOnTheWay(const std::string& name);

// For when memory has run out: creates `target` holding `bytes` only if
// nothing of that name exists, allocating nothing. The file is written as a
// temporary made from `scratch`, a path ending in "XXXXXX" (restored after
// use), synced, then put in place. Returns 0, EEXIST, or the errno of
// another failure.
int createFileWithoutAllocating(char* scratch, const char* target, std::string_view bytes);
// Writes the pieces to standard error as they are, allocating nothing.
void writeToStandardErrorWithoutAllocating(std::span<const std::string_view> pieces);

// The ordinary, non-hidden files of the current directory, in the order the
// file system returns them.
std::vector<std::string> listDirectory();

}  // namespace qv
