// The option table's views: the option lines of --help, the man page's
// option entries and the shell completion's lists.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "tool/cli/option_table.h"

namespace qv {

// The help's lines for a command's options of the groups given: the
// option, then its text from `column` on, wrapped to 80 columns (on a line
// of its own below an option too long for the column).
std::string optionLines(ToolCommand command, std::initializer_list<OptionGroup> groups, size_t column);

// The man page's .TP entries for a command's options.
std::string manOptionEntries(ToolCommand command);

// A man page or completion script with its "@tool:KEY@" marks filled in:
//   @tool:options:COMMAND@  the man entries of COMMAND (quorvante-tool for
//                           the options before any command)
//   @tool:commands@         the commands, help included, for the completion
//   @tool:program-options@  the options before any command
//   @tool:indicators@       the indicator numbers of the chart menu
//   @tool:lines@            the breadth lines taken by name
//   @tool:command-options@  a case arm per command setting options, valued
//                           and file_valued
//   @tool:option-words@     a case arm per option whose values are offered
// Throws std::invalid_argument for a mark it does not know or one left open.
std::string fillToolMarks(std::string_view text);

}  // namespace qv
