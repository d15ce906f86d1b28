// The companion command's `series` and `chart`: one indicator over a data
// file, as CSV or as the chart picture, through the chart engine.
#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

bool isIndicatorCommand(std::string_view name);

// Runs `series ...` or `chart ...` (args[0] is the command's name), or
// `help series` / `help chart`. Data and help go to `out`, errors, warnings
// and notes to `err`. Returns the exit status: 0 done, 1 bad input or a
// failed write, 2 bad usage (answers the dialogue would not take included).
int runIndicatorCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string_view seriesHelp();
std::string_view chartHelp();
// The catalogue as --list shows it.
std::string indicatorListing();

// The answers of --answers: ";" between them; an answer in double quotes
// may hold ";" and "" for one quote. Throws std::invalid_argument for text
// after a closing quote or a quote left open.
std::vector<std::string> splitAnswers(std::string_view list);

}  // namespace qv
