// FileLock: the advisory lock that every program of this system takes on a
// data file while it reads the file to check it and writes its new version,
// so two writers never both build on the same old file. It is a flock on the
// file itself (through symbolic links, as the writes go), taken by the
// workstation before each write of its data file and by the companion
// command before it reads a data file it will rewrite, or replaces one. A
// write puts a new file in the old one's place, so a lock obtained on a file
// that was replaced meanwhile is given up and taken on the new one.
#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace qv {

// Longer than any write of a data file takes; a holder that keeps it longer
// is stuck (stopped, or on a hung disk).
inline constexpr std::chrono::milliseconds kFileLockWait{10000};

class FileLock {
 public:
  FileLock() = default;
  // Locks the file `name` stands for, waiting up to `wait` while another
  // program holds it; that running out ends the program with "Device I/O
  // Error". Nothing is held when there is no such file (nobody can have
  // built on it) or it is not a regular file, or the file system has no
  // locks (the check at write time still guards).
  explicit FileLock(const std::string& name, std::chrono::milliseconds wait = kFileLockWait);
  // The same for a caller that keeps what it was about to write: while it
  // waits, a termination signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) ends the
  // wait as a ProgramEnd of reason Signal instead of ending the program;
  // `waiting` is called once when a wait begins, those signals caught.
  FileLock(const std::string& name, std::chrono::milliseconds wait, const std::function<void()>& waiting);
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return fd_ >= 0; }
  void release();

 private:
  void take(const std::string& name, std::chrono::milliseconds wait, const std::function<void()>* waiting);

  int fd_ = -1;
};

}  // namespace qv
