// Parsing the command line and running the command it names. Options may
// stand before, between or after the two file names; "--" ends them. An
// option that takes a value has it after "=" or as the next argument.
#include "tool/cli/tool_cli.h"

#include <algorithm>
#include <initializer_list>
#include <new>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>

#include "tool/indicators/indicator_commands.h"
#include "tool/history/tool_commands.h"
#include "tool/cli/tool_help.h"

#ifndef QV_VERSION
#error "QV_VERSION is set by the build"
#endif

namespace qv {

namespace {

constexpr std::string_view kProgram = "quorvante-tool";

struct Command {
  std::string_view name;
  std::string_view (*help)();
  std::vector<std::string_view> options;  // besides --help
};

// The options of the commands that read CSV (import and append), and more;
// a trailing "=" marks an option that takes a value.
std::vector<std::string_view> csvReading(std::initializer_list<std::string_view> more) {
  std::vector<std::string_view> v = {"--no-breadth", "--century",   "--sort",         "--decimal-comma",
                                     "--strict",     "--in-2000s",  "--separator=",   "--columns=",
                                     "--column=",    "--date-format=", "--breadth=",  "--breadth-date-format=",
                                     "--quiet"};
  v.insert(v.end(), more);
  return v;
}

// One row per command.
const std::vector<Command>& commands() {
  static const std::vector<Command> list = {
      {"import", importHelp, csvReading({"--from=", "--to=", "--force"})},
      {"append", appendHelp, csvReading({"--from=", "--to=", "--replace"})},
      {"export", exportHelp, {"--from=", "--to=", "--in-2000s", "--force", "--quiet"}},
      {"png", pngHelp, {"--native", "--force", "--quiet"}},
  };
  return list;
}

// Every command, for the usage messages: those of this table, the indicator
// commands and help.
std::string commandNames() {
  std::vector<std::string_view> names;
  for (const Command& c : commands()) names.push_back(c.name);
  names.insert(names.end(), {"series", "chart", "help"});
  std::string s;
  for (size_t i = 0; i < names.size(); ++i) s += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
  return s;
}

const Command* findCommand(std::string_view name) {
  for (const Command& c : commands())
    if (c.name == name) return &c;
  return nullptr;
}

bool isHelp(std::string_view a) { return a == "--help" || a == "-h"; }

int usageError(std::ostream& err, std::string_view command, const std::string& what) {
  err << kProgram;
  if (!command.empty()) err << ' ' << command;
  err << ": " << what << "\nTry '" << kProgram;
  if (!command.empty()) err << ' ' << command;
  err << " --help'.\n";
  return kExitBadUsage;
}

// The options given, in order; a value-less option has an empty value.
struct Given {
  std::vector<std::pair<std::string, std::string>> options;
  bool has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
  }
  std::optional<std::string> last(std::string_view name) const {
    std::optional<std::string> v;
    for (const auto& o : options)
      if (o.first == name) v = o.second;
    return v;
  }
  std::vector<std::string> all(std::string_view name) const {
    std::vector<std::string> v;
    for (const auto& o : options)
      if (o.first == name) v.push_back(o.second);
    return v;
  }
};

std::optional<CalendarDate> dateOption(const Given& g, std::string_view name) {
  const std::optional<std::string> v = g.last(name);
  if (!v) return std::nullopt;
  std::optional<CalendarDate> d = parseCommandLineDate(*v);
  if (!d) throw ToolUsageError(std::string(name) + " takes a date of 1900-2099 written YYYY-MM-DD or YYYYMMDD, not '" + *v + "'");
  return d;
}

DayStretch stretchOption(const Given& g) {
  const DayStretch s{dateOption(g, "--from"), dateOption(g, "--to")};
  if (s.from && s.to && *s.to < *s.from) throw ToolUsageError("--to comes before --from");
  return s;
}

char separatorOption(const std::string& v) {
  if (v == "," || v == "comma") return ',';
  if (v == ";" || v == "semicolon") return ';';
  if (v == "\t" || v == "tab" || v == "\\t") return '\t';
  throw ToolUsageError("--separator takes ',', ';' or 'tab', not '" + v + "'");
}

std::vector<std::string> splitList(const std::string& v) {
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    const size_t comma = v.find(',', start);
    names.push_back(v.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

CsvImportOptions csvOptions(const Given& g) {
  CsvImportOptions o;
  o.noBreadth = g.has("--no-breadth");
  o.century = g.has("--century");
  o.sort = g.has("--sort");
  o.decimalComma = g.has("--decimal-comma");
  o.strict = g.has("--strict");
  o.in2000s = g.has("--in-2000s");
  if (const auto v = g.last("--separator")) o.layout.separator = separatorOption(*v);
  if (const auto v = g.last("--columns")) {
    o.layout.columns = splitList(*v);
    if (o.layout.columns.size() < 2) throw ToolUsageError("--columns names every column, separated by commas");
  }
  for (const std::string& m : g.all("--column")) {
    const size_t eq = m.find('=');
    const std::optional<Field> f = eq == std::string::npos ? std::nullopt : fieldOfName(m.substr(0, eq));
    if (!f || eq + 1 >= m.size())
      throw ToolUsageError("--column takes FIELD=NAME, FIELD one of date, high, low, close, advances, declines (not '" + m + "')");
    o.layout.columnHeaders[*f] = m.substr(eq + 1);
  }
  if (const auto v = g.last("--date-format")) {
    if (v->empty()) throw ToolUsageError("--date-format takes a form such as '%m/%d/%Y'");
    o.dateFormat = *v;
  }
  if (const auto v = g.last("--breadth-date-format")) {
    if (v->empty()) throw ToolUsageError("--breadth-date-format takes a form such as '%Y-%m-%d'");
    if (!g.has("--breadth")) throw ToolUsageError("--breadth-date-format gives the form of the --breadth file's dates, and no --breadth is given");
    o.breadthDateFormat = *v;
  }
  o.stretch = stretchOption(g);
  return o;
}

int runCommand(const Command& cmd, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  Given given;
  bool optionsEnded = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
      files.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (isHelp(a)) {
      out << cmd.help();
      return kExitDone;
    }
    const size_t eq = a.find('=');
    std::string name = a == "-q" ? "--quiet" : a.substr(0, eq);
    const bool takesValue = std::find(cmd.options.begin(), cmd.options.end(), name + "=") != cmd.options.end();
    if (!takesValue && std::find(cmd.options.begin(), cmd.options.end(), name) == cmd.options.end()) {
      // --help wins wherever it stands, so an unknown option is reported only after the rest is seen.
      if (std::any_of(args.begin() + static_cast<long>(i), args.end(), isHelp)) continue;
      return usageError(err, cmd.name, "unknown option '" + a + "'");
    }
    std::string value;
    if (takesValue) {
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return usageError(err, cmd.name, "'" + name + "' needs a value");
      }
    } else if (eq != std::string::npos) {
      return usageError(err, cmd.name, "'" + name + "' takes no value");
    }
    given.options.emplace_back(std::move(name), std::move(value));
  }
  if (files.size() != 2) {
    const bool append = cmd.name == "append";
    return usageError(err, cmd.name,
                      files.size() < 2 ? (append ? "a data file and a file of new days are needed"
                                                 : "an input and an output file are needed")
                                       : (append ? "only a data file and a file of new days are taken"
                                                 : "only an input and an output file are taken"));
  }
  const bool force = given.has("--force");
  const bool quiet = given.has("--quiet");
  ToolReport report;
  const std::string prefix = std::string(kProgram) + " " + std::string(cmd.name) + ": ";
  if (!quiet) {
    report.summary = [&](const std::string& s) { err << prefix << s << '\n'; };
    report.note = [&](const std::string& s) { err << prefix << "note: " << s << '\n'; };
  }
  report.warning = [&](const std::string& s) { err << prefix << "warning: " << s << '\n'; };

  try {
    if (cmd.name == "import") {
      ImportRequest r{files[0], files[1], given.last("--breadth").value_or(""), csvOptions(given), force};
      importCommand(r, report);
    } else if (cmd.name == "append") {
      AppendRequest r{files[0], files[1], given.last("--breadth").value_or(""), csvOptions(given),
                      given.has("--replace")};
      appendCommand(r, report);
    } else if (cmd.name == "export") {
      ExportRequest r{files[0], files[1], stretchOption(given), given.has("--in-2000s"), force};
      exportCommand(r, report);
    } else if (cmd.name == "png") {
      pngCommand(files[0], files[1], given.has("--native") ? PngScale::Native : PngScale::Doubled, force, report);
    }
  } catch (const ToolUsageError& e) {
    return usageError(err, cmd.name, e.what());
  } catch (const ToolFailure& e) {
    for (const std::string& d : e.details) err << prefix << d << '\n';
    err << prefix << e.what() << '\n';
    return kExitBadInput;
  } catch (const std::bad_alloc&) {
    err << prefix << "out of memory\n";
    return kExitBadInput;
  }
  return kExitDone;
}

}  // namespace

int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return usageError(err, {}, "a command is needed: " + commandNames());
  const std::string& first = args[0];
  if (isHelp(first)) {
    out << toolHelp();
    return kExitDone;
  }
  if (first == "--version") {
    out << kProgram << ' ' << QV_VERSION << '\n';
    return kExitDone;
  }
  if (isIndicatorCommand(first) || (first == "help" && args.size() == 2 && isIndicatorCommand(args[1])))
    return runIndicatorCommand(args, out, err);
  if (first == "help") {
    if (args.size() == 1) {
      out << toolHelp();
      return kExitDone;
    }
    if (args.size() == 2 && args[1] == "help") {
      out << toolHelp();
      return kExitDone;
    }
    if (const Command* c = findCommand(args[1]); c != nullptr && args.size() == 2) {
      out << c->help();
      return kExitDone;
    }
    return usageError(err, {}, "help takes one command: " + commandNames());
  }
  const Command* cmd = findCommand(first);
  if (cmd == nullptr) {
    if (!first.empty() && first[0] == '-') return usageError(err, {}, "unknown option '" + first + "'");
    return usageError(err, {}, "unknown command '" + first + "'; the commands are " + commandNames());
  }
  return runCommand(*cmd, args, out, err);
}

}  // namespace qv
