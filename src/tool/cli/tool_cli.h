// The companion command's command line: subcommands, options, help texts and
// exit statuses (0 done, 1 bad input or a failed write, 2 bad usage).
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace qv {

inline constexpr int kExitDone = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitBadUsage = 2;

// Runs one command line (the arguments after the program's name). Help and
// the version go to `out`, every error and note to `err`.
int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qv
