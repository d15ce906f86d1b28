// A built program started as a shell starts it, timed: for the benchmarks
// that time whole runs of a program.
#pragma once
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace qv::bench {

// Starts `program` with `args` and the file actions given (which it then
// destroys), and waits for it; the wall time in seconds, or a negative
// number when it could not start or did not end with status 0. posix_spawn
// starts it without copying this process's memory, as a shell would.
// `peakKiB`, when given, gets the program's peak resident memory.
inline double timedRun(const std::string& program, const std::vector<std::string>& args,
                       posix_spawn_file_actions_t& actions, long* peakKiB = nullptr) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (spawned != 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1.0;
  if (peakKiB != nullptr) *peakKiB = usage.ru_maxrss;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace qv::bench
