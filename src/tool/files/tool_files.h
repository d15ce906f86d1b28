// The companion command's inputs and outputs: "-" for the standard streams,
// the system's reason in every message ("DJ.PRN: Permission denied"), the
// inputs it refuses (anything but a regular file, which could block or never
// end), and the outputs it refuses whatever the options: anything that is not
// a regular file or a new name (a named pipe, a device, a socket), any input,
// and the command's own standard streams by any name (/dev/stdout, a file
// standard output is redirected to). A symbolic link at an output's name is
// never written through.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_bytes.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_services.h"

namespace qv {

// A command that could not be done; the text names the file at fault.
// `details` are lines said before it (each conflict of an append, ...).
struct ToolFailure : std::runtime_error {
  explicit ToolFailure(const std::string& what, std::vector<std::string> d = {})
      : std::runtime_error(what), details(std::move(d)) {}
  std::vector<std::string> details;
};

// A usage fault found past the splitting of the command line: an option's
// value (a date that is none), or the files (two inputs both "-").
struct ToolUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kStandardStream = "-";

// The name as messages give it: "standard input" / "standard output" for "-".
std::string inputName(const std::string& name);
std::string outputName(const std::string& name);

[[noreturn]] void failOn(const std::string& shownName, const std::string& what);

// The whole input ("-": standard input). A named input must be a regular
// file: a named pipe or a device is refused at once, never waited on or read
// without end. Throws ToolFailure.
FileBytes readInput(const std::string& name);
// Bytes read a piece at a time from their start, and again from it after a
// rewind: a long history read only as far as a command needs it.
class PieceSource {
 public:
  virtual ~PieceSource() = default;
  // Up to `count` more bytes into `into`; fewer only where the bytes end.
  virtual size_t read(char* into, size_t count) = 0;
  virtual void rewind() = 0;
  // The last bytes, up to `count`, without moving the reading on.
  virtual size_t readLast(char* into, size_t count) = 0;
};

// Bytes in memory as a PieceSource, handed out at most `piece` at a time.
class MemoryPieces : public PieceSource {
 public:
  explicit MemoryPieces(std::string_view bytes, size_t piece = SIZE_MAX) : bytes_(bytes), piece_(piece) {}
  size_t read(char* into, size_t count) override;
  void rewind() override { at_ = 0; }
  size_t readLast(char* into, size_t count) override;

 private:
  std::string_view bytes_;
  size_t piece_;
  size_t at_ = 0;
};

// A named input (never "-") as a PieceSource, refused and failing with the
// messages of readInput. Throws ToolFailure.
class InputPieces : public PieceSource {
 public:
  explicit InputPieces(const std::string& name);
  size_t read(char* into, size_t count) override;
  void rewind() override;
  size_t readLast(char* into, size_t count) override;

 private:
  std::string name_;
  std::optional<InputFile> file_;
};

// Refuses a named input that is not a regular file, for the readers of
// their own (a picture is read only as far as its header says). Throws
// ToolFailure.
void checkNamedInput(const std::string& name);

// What an output does with a symbolic link of its name: the link itself is
// replaced (with `replace`), never what it points to; or, for a data file,
// where the link is the user's way to a history kept elsewhere, it is
// refused and left as it is.
enum class OutputLinks { Replace, Refuse };

// Refuses `out` before any work is done: a directory, a named pipe, a
// device, a socket, the same file as one of `inputs`, one of the command's
// standard streams or a descriptor by name, a link as `links` says, or
// without `replace` an existing file. "-" is standard output, refused only
// when it is one of the inputs. Throws ToolFailure.
void checkOutput(const std::string& out, std::span<const std::string> inputs, bool replace,
                 OutputLinks links = OutputLinks::Replace);

// Writes the whole output: to standard output for "-", otherwise
// all-or-nothing beside the old file, a link at the name replaced itself
// (`Links::Follow` only for the data file an append rewrites). Throws
// ToolFailure.
// Whether writeOutput takes the output's FileLock itself, or the caller
// already holds it (append: from its read of the data file on).
enum class OutputLock { Take, HeldByCaller };
void writeOutput(const std::string& out, std::string_view bytes, bool replace, OutputLock lock = OutputLock::Take,
                 Links links = Links::Replace);

// The lock of a data file to be read and rewritten, waiting up to `wait` for
// another program's write; one still locked after that is a ToolFailure.
FileLock lockDataFile(const std::string& name, std::chrono::milliseconds wait);

// Refuses the data file an append rewrites: it must be a regular file (a
// link to one is followed, as the workstation follows it) that is none of
// the other inputs and none of the command's standard streams. Throws
// ToolFailure.
void checkDataFileToRewrite(const std::string& name, std::span<const std::string> inputs);

}  // namespace qv
