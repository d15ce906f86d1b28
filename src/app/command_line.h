// The command line: the program takes no arguments; --help and --version
// answer in the usual way, anything else is a usage error.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct CommandLine {
  enum class Action { Run, Help, Version, UsageError } action = Action::Run;
  std::string offending;  // the argument that was not understood
};

CommandLine parseCommandLine(const std::vector<std::string_view>& args);

std::string usageText();
std::string versionText(std::string_view version);

inline constexpr int kUsageErrorStatus = 2;

}  // namespace qv
