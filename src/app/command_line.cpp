// Command-line arguments and the texts they answer with.
#include "app/command_line.h"

namespace qv {

// Sorts the arguments into an action by exact comparison, while the two text functions build the
// strings that the caller prints for help and version. An option counts only when it stands alone,
// and an empty list keeps the default action, Run.
CommandLine parseCommandLine(const std::vector<std::string_view>& args) {
  if (args.empty()) return {};
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return {CommandLine::Action::Help, {}};
  if (args.size() == 1 && args[0] == "--version") return {CommandLine::Action::Version, {}};
  // Blames the first argument that is not an option, wherever it stands: "--version x" reports x.
  for (std::string_view a : args)
    if (a != "--help" && a != "-h" && a != "--version") return {CommandLine::Action::UsageError, std::string(a)};
  // Reached only with two or more arguments, all of them known options, so args[1] exists: "--help
  // --version" reports "--version".
  return {CommandLine::Action::UsageError, std::string(args[1])};
}

std::string usageText() {
  return "Usage: quorvante [--help | --version]\n"
         "\n"
         "An interactive technical-analysis workstation for a stock-market index.\n"
         "Run it in the directory that holds the data file (DJ.PRN unless you answer\n"
         "another name at the first question); everything else is asked on the screen.\n"
         "\n"
         "On a terminal the program takes the whole screen (80 x 24 or more) and shows\n"
         "charts as pictures where the terminal can (kitty graphics, sixel), else as\n"
         "braille characters. With input that is not a terminal it reads one answer per\n"
         "line; with output that is not a terminal it writes a plain transcript.\n"
         "\n"
         "  --help     show this text and exit\n"
         "  --version  show the version and exit\n";
}

std::string versionText(std::string_view version) { return "quorvante " + std::string(version) + "\n"; }

}  // namespace qv
