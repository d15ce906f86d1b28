// Temporary files of the all-or-nothing writes. Each is named for the
// process that writes it (.qvtmp-PID-XXXXXX) and locked by it (flock) until
// it is put in place or removed, so that
//  - a termination signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) during a write
//    removes it before the signal's own action runs (the terminal's reset,
//    then the end): the handler unlinks a path kept in a fixed buffer;
//  - one left by a process that no longer runs (killed outright) is removed
//    by the next write in its directory, while one whose process still runs,
//    or whose lock is still held, is never touched.
#pragma once
#include <string>

namespace qv {

class TemporaryFile {
 public:
  // Creates and locks a new temporary file in `dir`, after removing the
  // abandoned ones there. Ends the program with the system's message
  // ("Too many files", "Disk full", "Bad file name", ...) for `forName`, the
  // file it is to become, when none can be made.
  TemporaryFile(const std::string& dir, const std::string& forName);
  // Removes the file unless it was put in place.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Puts the file at `target`, replacing what is there (a symbolic link
  // itself, not what it points to). Returns 0 or the errno of the failure.
  int replace(const std::string& target);
  // Puts the file at `target` only if nothing of that name exists: 0,
  // EEXIST, or the errno of another failure.
  int placeNew(const std::string& target);

 private:
  int fd_ = -1;
  std::string path_;
  bool placed_ = false;
};

// The name of a temporary file of this process in `dir`, its random part
// still "XXXXXX" (for mkstemp, or createFileWithoutAllocating).
std::string temporaryFileTemplate(const std::string& dir);

// Removes the temporary files in `dir` whose process no longer runs and
// whose lock nobody holds. Failures are left alone: it is tidying only.
void removeAbandonedTemporaries(const std::string& dir);

}  // namespace qv
