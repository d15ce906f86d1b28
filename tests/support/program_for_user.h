// Test support: a built program as another user can start it. The build
// tree may lie below a directory only its owner may enter (a checkout in
// /root or in `mktemp -d`), so the program is copied into a scratch
// directory open to everyone and run from there; where even that copy
// cannot be started as the user, the test is skipped with the reason.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace qv::test {

// User and group nobody, for the tests that need a user whom permissions bind.
inline constexpr uid_t kNobody = 65534;

class ProgramForUser {
 public:
  // A copy of `program` that `uid` (and its group of the same number) may run.
  ProgramForUser(const std::string& program, uid_t uid) {
    ::chmod(dir_.path().c_str(), 0755);
    path_ = dir_.file(std::filesystem::path(program).filename().string());
    std::error_code ec;
    if (!std::filesystem::copy_file(program, path_, ec)) {
      why_ = "cannot copy " + program + ": " + ec.message();
      path_.clear();
      return;
    }
    ::chmod(path_.c_str(), 0755);
    // As the user: may it start the copy, every directory above included?
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(2);
      ::_exit(::access(path_.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      why_ = WIFEXITED(status) && WEXITSTATUS(status) == 2
                 ? "cannot become user " + std::to_string(uid)
                 : "user " + std::to_string(uid) + " cannot reach " + path_ + " (a directory above it is closed)";
      path_.clear();
    }
  }

  // The copy to start; empty when it cannot be started as the user (why()).
  const std::string& path() const { return path_; }
  const std::string& why() const { return why_; }

 private:
  TempDir dir_;
  std::string path_;
  std::string why_;
};

}  // namespace qv::test
