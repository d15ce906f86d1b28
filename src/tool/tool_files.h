// The companion command's inputs and outputs: "-" for the standard streams,
// the system's reason in every message ("DJ.PRN: Permission denied"), and
// the outputs it refuses whatever the options: anything that is not a
// regular file (a named pipe, a device, a socket) and any input.
#pragma once
#include <chrono>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_bytes.h"
#include "platform/files/file_lock.h"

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

// The whole input ("-": standard input). Throws ToolFailure.
FileBytes readInput(const std::string& name);

// Refuses `out` before any work is done: a directory, a named pipe, a
// device, a socket, the same file as one of `inputs`, or without `replace`
// an existing file. "-" is standard output, refused only when it is one of
// the inputs. Throws ToolFailure.
void checkOutput(const std::string& out, std::span<const std::string> inputs, bool replace);

// Writes the whole output: to standard output for "-", otherwise
// all-or-nothing beside the old file. Throws ToolFailure.
// Whether writeOutput takes the output's FileLock itself, or the caller
// already holds it (append: from its read of the data file on).
enum class OutputLock { Take, HeldByCaller };
void writeOutput(const std::string& out, std::string_view bytes, bool replace, OutputLock lock = OutputLock::Take);

// The lock of a data file to be read and rewritten, waiting up to `wait` for
// another program's write; one still locked after that is a ToolFailure.
FileLock lockDataFile(const std::string& name, std::chrono::milliseconds wait);

// Refuses the data file an append rewrites: it must be a regular file that is
// none of the other inputs. Throws ToolFailure.
void checkDataFileToRewrite(const std::string& name, std::span<const std::string> inputs);

}  // namespace qv
