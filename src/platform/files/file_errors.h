// How operating-system failures of the file services become the system's
// file-error messages, and the low-level write loop they share.
#pragma once
#include <string>
#include <string_view>

namespace qv {

// The message for a failed create, write, sync or rename with errno `err`.
std::string writeErrorMessage(int err);
// The message for a failed open or read of an existing name with errno `err`.
std::string readErrorMessage(int err);
// The message for a file that could not be created in `dir` with errno
// `err`: as writeErrorMessage, except that a device out of file slots
// (inodes) rather than out of space is "Too many files". Both fail with
// ENOSPC; the device's own counts tell them apart.
std::string createErrorMessage(int err, const std::string& dir);

// Ends with `message` (a FileError), keeping the system's error number `err`
// and its words beside it, and the file concerned where one is.
[[noreturn]] void failWithSystemError(int err, std::string message, std::string file = {});

// Writes every byte to `fd`, retrying short writes and interrupts.
// Returns 0, or the errno of the write that failed.
int writeAllBytes(int fd, std::string_view bytes);

}  // namespace qv
