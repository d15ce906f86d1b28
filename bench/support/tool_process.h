// The built companion command started as a shell starts it, for the
// benchmarks that time whole runs of it.
#pragma once
#include <fcntl.h>
#include <spawn.h>

#include <string>
#include <vector>

#include "support/timed_run.h"

namespace qv::bench {

inline const std::string kTool = std::string(QV_BINARY_DIR) + "/quorvante-tool";

// Where the tool's standard input comes from: this process's, or /dev/null.
enum class ToolInput { Inherited, Null };

// The tool run with `args`, its standard output and error thrown away: timedRun.
inline double runToolProcess(const std::vector<std::string>& args, ToolInput input, long* peakKiB = nullptr) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input == ToolInput::Null) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  return timedRun(kTool, args, actions, peakKiB);
}

}  // namespace qv::bench
