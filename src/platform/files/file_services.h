// File services: the only place that touches the file system. Failures end
// the program with the system's message (ProgramEnd), never half a file.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/program_end.h"

namespace qv {

// A failure of the file services: the program's message, and the system's
// error number where the system gave one (0 otherwise), for callers that
// name the cause as the system words it. Caught as a ProgramEnd elsewhere.
struct FileError : ProgramEnd {
  int systemError = 0;
};

// The whole file; nullopt when it does not exist. Other failures (a
// directory, no permission, a read error) end with the fitting message.
std::optional<std::string> readWholeFile(const std::string& name);

// readWholeFile for the program's own loads: a named pipe or a device (one
// that might never end, or never open) ends with "Bad file mode" at once.
std::optional<std::string> readOrdinaryFile(const std::string& name);

// Replaces (or creates) `name` all-or-nothing: a temporary file beside it is
// written, flushed, synced and renamed over it. On failure the old file is
// left whole and the program ends with "Disk full", "Too many files",
// "Bad file name" or "Device I/O Error".
void writeFileAtomically(const std::string& name, std::string_view bytes);

// Like writeFileAtomically, but never replaces anything: returns false, and
// writes nothing, when `name` already exists (the check and the placing are
// one step, so a file that appears meanwhile is not overwritten either).
bool createFileAtomically(const std::string& name, std::string_view bytes);

// The ordinary, non-hidden files of the current directory, in the order the
// file system returns them.
std::vector<std::string> listDirectory();

}  // namespace qv
