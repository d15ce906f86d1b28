// The built companion command started as a shell starts it, for the
// benchmarks that time whole runs of it.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace qv::bench {

inline const std::string kTool = std::string(QV_BINARY_DIR) + "/quorvante-tool";

// Where the tool's standard input comes from: this process's, or /dev/null.
enum class ToolInput { Inherited, Null };

// Starts the tool with `args`, its standard output and error thrown away,
// and waits for it; the wall time in seconds, or a negative number when it
// could not start or did not end with status 0. posix_spawn starts it
// without copying this process's memory, as a shell would.
inline double runToolProcess(const std::vector<std::string>& args, ToolInput input) {
  std::vector<char*> argv{const_cast<char*>(kTool.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input == ToolInput::Null) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, kTool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace qv::bench
