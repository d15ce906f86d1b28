// Parsing the command line and running the command it names. Options may
// stand before, between or after the two file names; "--" ends them.
#include "tool/tool_cli.h"

#include <algorithm>
#include <new>
#include <ostream>
#include <string_view>

#include "tool/indicator_commands.h"
#include "tool/tool_commands.h"
#include "tool/tool_help.h"

#ifndef QV_VERSION
#error "QV_VERSION is set by the build"
#endif

namespace qv {

namespace {

// Takes the arguments after the program name, decides which command they mean and turns the result
// into an exit status. runTool answers help and version requests, hands indicator commands on
// whole, and looks the others up in a table. runCommand then sorts the arguments into files and
// options, checks them against the command's row, and runs the conversion. Results asked for, such
// as help, go to `out`; faults and notes go to `err`.
constexpr std::string_view kProgram = "quorvante-tool";

// One row of the command table. The options are bare flags compared whole, so none can carry a
// value, and the views must refer to text that lives as long as the program, as literals do.
struct Command {
  std::string_view name;
  std::string_view (*help)();
  std::vector<std::string_view> options;  // besides --help
};

// The list is built on the first call and not changed afterwards, so the pointers findCommand
// returns stay valid.
const std::vector<Command>& commands() {
  static const std::vector<Command> list = {
      {"import", importHelp, {"--no-breadth", "--century", "--sort", "--force"}},
      {"export", exportHelp, {"--force"}},
      {"png", pngHelp, {"--native", "--force"}},
  };
  return list;
}

const Command* findCommand(std::string_view name) {
  for (const Command& c : commands())
    if (c.name == name) return &c;
  return nullptr;
}

bool isHelp(std::string_view a) { return a == "--help" || a == "-h"; }

// An empty `command` leaves only the program name in both places, for faults found before a
// command is known.
int usageError(std::ostream& err, std::string_view command, const std::string& what) {
  err << kProgram;
  if (!command.empty()) err << ' ' << command;
  err << ": " << what << "\nTry '" << kProgram;
  if (!command.empty()) err << ' ' << command;
  err << " --help'.\n";
  return kExitBadUsage;
}

int runCommand(const Command& cmd, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  // These views point into `args`, which outlives them.
  std::vector<std::string_view> given;
  bool optionsEnded = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" and an empty argument count as file names. After "--" everything does, so "--
    // -x.csv OUT" gives two files, and a second "--" would be a file as well.
    if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
      files.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (isHelp(a)) {
      // Arguments are taken from left to right, so an unknown option standing earlier has already
      // ended the command.
      out << cmd.help();
      return kExitDone;
    } else if (std::find(cmd.options.begin(), cmd.options.end(), a) != cmd.options.end()) {
      given.push_back(a);
    } else {
      return usageError(err, cmd.name, "unknown option '" + a + "'");
    }
  }
  // --help wins wherever it stands, so check the rest only now.
  if (files.size() != 2)
    return usageError(err, cmd.name,
                      files.size() < 2 ? "an input and an output file are needed"
                                       : "only an input and an output file are taken");
  auto has = [&](std::string_view o) { return std::find(given.begin(), given.end(), o) != given.end(); };
  const bool force = has("--force");

  try {
    if (cmd.name == "import") {
      CsvImportOptions o;
      o.noBreadth = has("--no-breadth");
      o.century = has("--century");
      o.sort = has("--sort");
      importCommand(files[0], files[1], o, force,
                    [&](const std::string& note) { err << kProgram << " import: note: " << note << '\n'; });
    } else if (cmd.name == "export") {
      exportCommand(files[0], files[1], force);
    } else {
      // This branch takes every name other than import and export: a new row in commands() needs
      // its own branch above, or it would run as png.
      pngCommand(files[0], files[1], has("--native") ? PngScale::Native : PngScale::Doubled, force);
    }
  } catch (const ToolFailure& e) {
    // The failure's text already names the file, so only the program and command are put before
    // it.
    err << kProgram << ' ' << cmd.name << ": " << e.what() << '\n';
    return kExitBadInput;
  } catch (const std::bad_alloc&) {
    err << kProgram << ' ' << cmd.name << ": out of memory\n";
    return kExitBadInput;
  }
  return kExitDone;
}

}  // namespace

int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return usageError(err, {}, "a command is needed: import, export or png");
  const std::string& first = args[0];
  if (isHelp(first)) {
    out << toolHelp();
    return kExitDone;
  }
  if (first == "--version") {
    out << kProgram << ' ' << QV_VERSION << '\n';
    return kExitDone;
  }
  // Tested before the table, which has no rows for these commands. The size test must precede
  // args[1], as "help" may stand alone.
  if (isIndicatorCommand(first) || (first == "help" && args.size() == 2 && isIndicatorCommand(args[1])))
    return runIndicatorCommand(args, out, err);
  if (first == "help") {
    if (args.size() == 1) {
      out << toolHelp();
      return kExitDone;
    }
    // args[1] exists here because a lone "help" has returned above. "help png" prints the text,
    // while "help png x" falls through to the usage error.
    if (const Command* c = findCommand(args[1]); c != nullptr && args.size() == 2) {
      out << c->help();
      return kExitDone;
    }
    return usageError(err, {}, "help takes one command: import, export or png");
  }
  const Command* cmd = findCommand(first);
  if (cmd == nullptr) {
    // Options belong after the command name, so "--force import" ends here as an unknown option.
    if (!first.empty() && first[0] == '-') return usageError(err, {}, "unknown option '" + first + "'");
    return usageError(err, {}, "unknown command '" + first + "'");
  }
  return runCommand(*cmd, args, out, err);
}

}  // namespace qv
