// The bash completion of quorvante-tool, run by bash as a Tab would run it,
// both on its own and under bash-completion's helpers: commands first, then
// exactly the options each command's help lists, file names elsewhere and
// after "--".
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dist/tool_help_options.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

const std::string kCompletion = std::string(QV_BINARY_DIR) + "/completion/quorvante-tool.bash";
const std::string kBashCompletion = "/usr/share/bash-completion/bash_completion";

// Sets up the words of the command line with the cursor at the end of the
// last one, calls the completion function and prints what it offers.
constexpr const char* kDriver = R"(
helpers=$1 file=$2; shift 2
if [ -n "$helpers" ]; then source "$helpers" || exit 3; fi
source "$file" || exit 4
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
_quorvante_tool
printf '%s\n' "${COMPREPLY[@]}"
)";

class Completion : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!test::onPath("bash")) GTEST_SKIP() << "bash is not installed";
    if (GetParam() && !std::filesystem::exists(kBashCompletion))
      GTEST_SKIP() << "bash-completion is not installed (scripts/install-deps)";
  }

  std::set<std::string> offered(const std::vector<std::string>& words, const std::string& dir = {}) {
    std::vector<std::string> argv = {"bash", "-c", kDriver, "bash", GetParam() ? kBashCompletion : "", kCompletion,
                                     "quorvante-tool"};
    argv.insert(argv.end(), words.begin(), words.end());
    const test::ProgramRun run = test::runProgram(argv, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::set<std::string> items;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) items.insert(line);
    return items;
  }
};

TEST_P(Completion, OffersTheCommandsThenEachCommandsOptions) {
  const std::vector<test::ToolCommandOptions> commands = test::toolCommandsFromHelp();
  ASSERT_FALSE(commands.empty());
  std::set<std::string> names = {"help"};
  for (const test::ToolCommandOptions& c : commands) names.insert(c.name);

  std::set<std::string> first = names;
  first.insert({"--help", "--version"});
  EXPECT_EQ(offered({""}), first);
  EXPECT_EQ(offered({"help", ""}), names);
  for (const test::ToolCommandOptions& c : commands) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(offered({c.name, "--"}), c.options);
    // Options may follow the file names too.
    EXPECT_EQ(offered({c.name, "in.csv", "out.PRN", "--"}), c.options);
  }
  EXPECT_EQ(offered({"no-such-command", "--"}), std::set<std::string>{});
}

TEST_P(Completion, CompletesFileNamesAndOnlyFileNamesAfterDoubleDash) {
  test::TempDir dir;
  for (const char* name : {"history.csv", "history.PRN", "--odd.csv"}) test::writeBytes(dir.file(name), "x");
  EXPECT_EQ(offered({"import", "hist"}, dir.path()), (std::set<std::string>{"history.csv", "history.PRN"}));
  EXPECT_EQ(offered({"png", "--force", "history.P"}, dir.path()), std::set<std::string>{"history.PRN"});
  EXPECT_EQ(offered({"import", "--", "--o"}, dir.path()), std::set<std::string>{"--odd.csv"});
}

// The numbers of the indicators on the chart menu and the names of the
// breadth lines, as series --list shows them.
std::set<std::string> menuIndicators() {
  std::set<std::string> numbers;
  std::istringstream list(test::toolHelpText({"series", "--list"}));
  for (std::string line; std::getline(list, line);) {
    const size_t dot = line.find(". ");
    if (dot == std::string::npos || dot == 0 || line.find_first_not_of("0123456789") != dot) continue;
    if (line.find("(not on the menu)") == std::string::npos) numbers.insert(line.substr(0, dot));
  }
  return numbers;
}

std::set<std::string> lineNames() {
  std::set<std::string> names;
  std::istringstream list(test::toolHelpText({"series", "--list"}));
  for (std::string line; std::getline(list, line);) {
    const size_t gap = line.find("  ");
    if (gap != std::string::npos && gap > 0 && line.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == gap)
      names.insert(line.substr(0, gap));
  }
  return names;
}

TEST_P(Completion, OffersTheIndicatorNumbersThenFilesAndTheSeparators) {
  const std::set<std::string> names = lineNames();
  ASSERT_EQ(names, (std::set<std::string>{"ad-line", "mcclellan", "summation", "zweig"}));
  std::set<std::string> numbers = menuIndicators();
  ASSERT_EQ(numbers.size(), 25u);
  numbers.insert(names.begin(), names.end());
  test::TempDir dir;
  test::writeBytes(dir.file("DJ.PRN"), "x");
  for (const std::string command : {"series", "chart"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(offered({command, ""}, dir.path()), numbers);
    EXPECT_EQ(offered({command, "--answers", "10", "--days-back=30", ""}, dir.path()), numbers);
    EXPECT_EQ(offered({command, "2"}, dir.path()), (std::set<std::string>{"2", "20", "21", "22", "23", "24", "26", "27"}));
    EXPECT_EQ(offered({command, "mc"}, dir.path()), std::set<std::string>{"mcclellan"});
    EXPECT_EQ(offered({command, "4", ""}, dir.path()), std::set<std::string>{"DJ.PRN"});
    EXPECT_EQ(offered({command, "zweig", ""}, dir.path()), std::set<std::string>{"DJ.PRN"});
  }
  const std::set<std::string> separators = {",", "comma", "semicolon", "tab"};
  for (const std::string command : {"import", "append"}) EXPECT_EQ(offered({command, "--separator", ""}), separators);
  // Each is one the command takes: a missing input, not bad usage.
  for (const std::string& sep : separators) {
    std::ostringstream out, err;
    EXPECT_EQ(runTool({"import", "--separator", sep, dir.file("none.csv"), dir.file("OUT.PRN")}, out, err), kExitBadInput)
        << sep << ": " << err.str();
  }
}

INSTANTIATE_TEST_SUITE_P(Dist, Completion, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "WithHelpers" : "Alone"; });

// A command line that names no command, or one that is none, is told every
// command there is.
TEST(ToolUsage, NamesEveryCommand) {
  std::vector<std::string> names;
  for (const test::ToolCommandOptions& c : test::toolCommandsFromHelp()) names.push_back(c.name);
  names.push_back("help");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"help", "4"}, {"help", "import", "png"}, {"convert"}}) {
    std::ostringstream out, err;
    const int status = runTool(args, out, err);
    const std::string said = err.str();
    EXPECT_EQ(status, kExitBadUsage) << said;
    for (const std::string& name : names) EXPECT_NE(said.find(name), std::string::npos) << name << " in: " << said;
  }
}

}  // namespace
}  // namespace qv
