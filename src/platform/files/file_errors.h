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

// Ends with `message`, keeping the system's error number `err` beside it.
[[noreturn]] void failWithSystemError(int err, std::string message);

// Writes every byte to `fd`, retrying short writes and interrupts.
// Returns 0, or the errno of the write that failed.
int writeAllBytes(int fd, std::string_view bytes);

}  // namespace qv
