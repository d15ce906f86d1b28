// The companion command's options, one row each: the one place its parser,
// the option lines of --help, the man page's option entries and the shell
// completion are made from.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The commands, in the order the help and the man page take them; `Program`
// stands for the options before any command (--help, --version).
enum class ToolCommand : unsigned char { Import, Append, Export, Png, Series, Chart, Program };

using CommandSet = unsigned;
constexpr CommandSet commandBit(ToolCommand c) { return 1u << static_cast<unsigned>(c); }
constexpr CommandSet operator|(ToolCommand a, ToolCommand b) { return commandBit(a) | commandBit(b); }
constexpr CommandSet operator|(CommandSet a, ToolCommand b) { return a | commandBit(b); }

// The commands a user names (Program left out), in order.
std::span<const ToolCommand> toolCommands();
std::string_view commandName(ToolCommand c);
// "import, append and export".
std::string commandList(CommandSet commands);

// Where an option stands in a command's help and man page. The rows of a
// command come in this order, each group under the heading its help gives.
enum class OptionGroup : unsigned char { Output, Reading, Answers, BreadthLine, SetUp, Days, General };

// What the completion offers as an option's value.
enum class ValueCompletion : unsigned char { None, FileName, Words };

struct OptionRow {
  std::string_view name;       // "--from"
  char shortName;              // 'o' for -o; 0 for none
  std::string_view value;      // "DATE"; empty for an option without a value
  CommandSet commands;
  OptionGroup group;
  std::string_view help;       // one paragraph; --help wraps it in its column
  std::string_view man;        // the man page's entry, in roff, below the option
  // A row that several commands share is described in full in the first
  // command's section of the man page, later ones referring to it; a short
  // text is said again in each instead.
  bool manInEach = false;
  ValueCompletion completion = ValueCompletion::None;
  std::string_view words{};    // for ValueCompletion::Words, blank between them
  std::string_view alias{};    // another spelling the parser takes ("--center")
};

std::span<const OptionRow> optionRows();

// The row of `name` (long, "-x" or an alias) for the command, or null.
const OptionRow* findOption(ToolCommand c, std::string_view name);
// The commands that take an option of that name at all.
CommandSet commandsTaking(std::string_view name);

// A command's rows in order.
std::vector<const OptionRow*> commandOptions(ToolCommand c);

// What a man page's referring entry names for a group ("The chart set-up"),
// empty where it names none.
std::string_view groupPhrase(OptionGroup g);

}  // namespace qv
