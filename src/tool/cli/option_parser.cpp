// Splitting a command line by the option table; the wording of its faults
// is the one every command uses.
#include "tool/cli/option_parser.h"

#include "tool/files/tool_files.h"

namespace qv {

// Splits arguments into plain words and options, each option tied to its row of the option table.
// parseCommandLine looks every name up for the one command, and has, last and all then search the
// result by the row's long name, so a short or alternative spelling is found under that name too.
bool CommandLine::has(std::string_view name) const {
  for (const GivenOption& o : options)
    if (o.row->name == name) return true;
  return false;
}

std::optional<std::string> CommandLine::last(std::string_view name) const {
  std::optional<std::string> v;
  for (const GivenOption& o : options)
    if (o.row->name == name) v = o.value;
  return v;
}

std::vector<std::string> CommandLine::all(std::string_view name) const {
  std::vector<std::string> v;
  for (const GivenOption& o : options)
    if (o.row->name == name) v.push_back(o.value);
  return v;
}

namespace {

// For png, --sort gives "unknown option '--sort' (it is for import and append)".
std::string unknownOption(std::string_view name) {
  std::string s = "unknown option '" + std::string(name) + "'";
  // An option of another command is most often one given to the wrong one.
  if (const CommandSet elsewhere = commandsTaking(name) & ~commandBit(ToolCommand::Program); elsewhere != 0)
    s += " (it is for " + commandList(elsewhere) + ")";
  return s;
}

}  // namespace

CommandLine parseCommandLine(ToolCommand command, std::span<const std::string> args) {
  CommandLine line;
  std::optional<std::string> fault;  // the first; --help may still come
  auto refuse = [&](std::string what) {
    if (!fault) fault = std::move(what);
  };
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" counts as a word, as does everything after "--".
    if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
      line.words.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = a;
    std::optional<std::string> inlineValue;
    // Only the first "=" splits: --column=close=Price has the value close=Price. A short option is
    // looked up whole, so -o=x is unknown.
    if (const size_t eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
      name = std::string_view(a).substr(0, eq);
      inlineValue = a.substr(eq + 1);
    }
    const OptionRow* row = findOption(command, name);
    if (row == nullptr) {
      refuse(unknownOption(name));
      continue;
    }
    std::string value;
    if (!row->value.empty()) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like: in "--output --help", --help is the
        // value.
        value = args[++i];
      } else {
        refuse("option '" + std::string(name) + "' needs a value");
        continue;
      }
    } else if (inlineValue) {
      refuse("option '" + std::string(name) + "' takes no value");
      continue;
    }
    if (row->name == "--help") line.help = true;
    line.options.push_back({row, std::move(value)});
  }
  // Thrown only after the whole line is read, since --help may follow the fault.
  if (fault && !line.help) throw ToolUsageError(*fault);
  return line;
}

}  // namespace qv
