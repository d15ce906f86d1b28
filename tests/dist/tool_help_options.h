// The companion command's commands and each one's long options, read from
// its own help texts: what its man page and shell completion must cover.
#pragma once
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tool/cli/tool_cli.h"

namespace qv::test {

struct ToolCommandOptions {
  std::string name;
  std::set<std::string> options;  // long options, --help included
};

inline std::string toolHelpText(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  runTool(args, out, err);
  return out.str();
}

// The long option an option line of the help starts with ("  -h, --help
// ...", "      --force  ..."), or "" for any other line. Option lines are
// indented by at most six spaces; a description that goes on under one is
// indented further, even where it begins with an option's name.
constexpr size_t kOptionIndent = 6;
inline std::string leadingLongOption(const std::string& line) {
  size_t at = line.find_first_not_of(' ');
  if (at == 0 || at == std::string::npos || at > kOptionIndent) return "";
  if (line.compare(at, 1, "-") == 0 && at + 3 < line.size() && line[at + 1] != '-' && line[at + 2] == ',')
    at = line.find_first_not_of(' ', at + 3);
  if (at == std::string::npos || line.compare(at, 2, "--") != 0) return "";
  size_t end = at + 2;
  while (end < line.size() && (std::islower(static_cast<unsigned char>(line[end])) ||
                               std::isdigit(static_cast<unsigned char>(line[end])) || line[end] == '-'))
    ++end;
  return end > at + 2 ? line.substr(at, end - at) : "";
}

// The first word of each command line of the "Commands:" block of the help
// (indented by two spaces; its description may go on below, indented
// further), and the long options of the option lines of each command's
// help, wherever they stand (a command's options come in groups under
// headings of their own).
inline std::vector<ToolCommandOptions> toolCommandsFromHelp() {
  std::vector<ToolCommandOptions> commands;
  std::istringstream help(toolHelpText({"--help"}));
  bool inCommands = false;
  for (std::string line; std::getline(help, line);) {
    if (line == "Commands:") {
      inCommands = true;
    } else if (inCommands && line.empty()) {
      break;
    } else if (inCommands && line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ') {
      std::istringstream words(line);
      ToolCommandOptions c;
      words >> c.name;
      commands.push_back(c);
    }
  }
  for (ToolCommandOptions& c : commands) {
    std::istringstream text(toolHelpText({c.name, "--help"}));
    for (std::string line; std::getline(text, line);) {
      const std::string option = leadingLongOption(line);
      if (!option.empty()) c.options.insert(option);
    }
  }
  return commands;
}

}  // namespace qv::test
