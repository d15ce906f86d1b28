// What a command-line caller asks of files besides loads and all-or-nothing
// writes: what a name is (a file, a directory, a pipe, ...), whether two
// names are one file, the standard streams, and the system's words for an
// error number.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qv {

enum class FileKind { Missing, Regular, Directory, Pipe, Device, Socket, Other };

struct FileProbe {
  FileKind kind = FileKind::Missing;
  int systemError = 0;  // why the name could not be looked at (Missing with an error other than "no such file")
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool exists() const { return kind != FileKind::Missing; }
  // Both names lead to one file (a link, a hard link, the same name).
  bool sameFileAs(const FileProbe& other) const {
    return exists() && other.exists() && device == other.device && inode == other.inode;
  }
};

// What `name` is, symbolic links followed.
FileProbe probeFile(const std::string& name);
// What standard input (0), output (1) or error (2) is connected to.
FileProbe probeStandardStream(int fd);
// The text of the symbolic link `name` ("/proc/self/fd/1" for /dev/stdout);
// nullopt when `name` is no symbolic link.
std::optional<std::string> symbolicLinkText(const std::string& name);
// The directory `name` is in, with every link on the way resolved
// ("/proc/4711/fd" for /dev/fd/1); empty when it cannot be resolved.
std::string resolvedDirectoryOf(const std::string& name);
bool standardOutputIsTerminal();

// Everything on standard input. Throws FileError (with the error number) on a read error.
std::string readStandardInput();
// Writes every byte to standard output. Throws FileError on a write error.
void writeStandardOutput(std::string_view bytes);

// The system's text for an error number ("Permission denied").
std::string systemErrorText(int err);

// "a named pipe", "a directory", ...: the kind as a phrase for messages.
std::string_view fileKindPhrase(FileKind kind);

}  // namespace qv
