// The one parser of the companion command's command lines, driven by the
// option table. Options may stand before, between or after the other words;
// "--" ends them. An option that takes a value has it after "=" (long
// options) or as the next argument.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tool/cli/option_table.h"

namespace qv {

struct GivenOption {
  const OptionRow* row;
  std::string value;  // empty for an option without a value
};

// One command's arguments split: the words that are no option (files, the
// indicator) and the options given, in order.
struct CommandLine {
  std::vector<std::string> words;
  std::vector<GivenOption> options;
  bool help = false;  // --help or -h

  bool has(std::string_view name) const;
  // The value given last, as a repeated option's last one counts.
  std::optional<std::string> last(std::string_view name) const;
  std::vector<std::string> all(std::string_view name) const;
};

// The arguments after the command's name. Throws ToolUsageError for an
// unknown option, one without the value it needs or a value given to one
// that takes none; --help, wherever it stands before "--", wins over them.
CommandLine parseCommandLine(ToolCommand command, std::span<const std::string> args);

}  // namespace qv
