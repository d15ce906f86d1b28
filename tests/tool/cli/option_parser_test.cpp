// The one option parser: how it splits a command line, and that a fault of
// an option is worded alike by every command that takes it.
#include "tool/cli/option_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tool_run.h"
#include "tool/cli/tool_help.h"
#include "tool/files/tool_files.h"

namespace qv {
namespace {

using test::tool;
using test::ToolRun;

// Parses argument lists directly to check how they are split, then runs whole commands in this
// process to check what a user sees of a fault or of help. The parser tests look at the returned
// CommandLine. The command tests compare status, output and error text in full, so a reworded
// message or help text has to agree with what is expected here. The sample's path is built from
// the source directory, so that series and chart can name it from whatever directory the tests run
// in.
const std::string kSample = std::string(QV_SOURCE_DIR) + "/data/DJ.PRN";

TEST(OptionParser, SplitsWordsFromOptionsAndTheirValues) {
  // Fourteen arguments come apart into four words and six options. Both ways of giving a value are
  // here, --answers=10;B in one argument and --answer -5 in two, and --from is repeated.
  const std::vector<std::string> args = {"4",         "--answers=10;B", "-q",       "--answer", "-5",  "DJ.PRN",
                                         "--center",  "--from",         "19871019", "--from",   "1987-10-20",
                                         "--",        "--force",        "-"};
  const CommandLine line = parseCommandLine(ToolCommand::Series, args);
  EXPECT_EQ(line.words, (std::vector<std::string>{"4", "DJ.PRN", "--force", "-"})) << "after --, options are words";
  EXPECT_FALSE(line.help);
  EXPECT_EQ(line.last("--answers"), "10;B");
  EXPECT_EQ(line.all("--answer"), std::vector<std::string>{"-5"}) << "a value may begin with -";
  EXPECT_TRUE(line.has("--quiet")) << "-q is --quiet";
  EXPECT_TRUE(line.has("--centre")) << "--center is --centre";
  EXPECT_EQ(line.all("--from"), (std::vector<std::string>{"19871019", "1987-10-20"}));
  EXPECT_EQ(line.last("--from"), "1987-10-20") << "the last one given counts";
  EXPECT_FALSE(line.has("--force"));
  // The six are --answers, --quiet, --answer, --centre and --from twice: a repeated option keeps
  // an entry for each time it was given. This is an ASSERT because the next line indexes the list.
  ASSERT_EQ(line.options.size(), 6u);
  EXPECT_EQ(line.options[2].row->name, "--answer") << "in the order given";
}

TEST(OptionParser, HelpWinsOverAnyFaultBeforeTheEndOfOptions) {
  // The fault stands before the help, after it, or is a --from that ends the line without its
  // value, so the parser cannot stop at the first fault it meets.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--bogus", "--help"}, {"-h", "--bogus"}, {"--force=yes", "-h"}, {"in", "out", "--help", "--from"}}) {
    const CommandLine line = parseCommandLine(ToolCommand::Import, args);
    EXPECT_TRUE(line.help) << args[0];
  }
  // Here -- turns --help into a word, so no help is asked for and the unknown option is reported.
  EXPECT_THROW(parseCommandLine(ToolCommand::Import, std::vector<std::string>{"--bogus", "--", "--help"}),
               ToolUsageError);
}

// Each fault, given to each command that takes the option, and the one
// message all of them say.
TEST(OptionParser, EveryCommandWordsAFaultAlike) {
  struct Case {
    std::vector<std::string> args;  // the files or indicator are added
    std::string says;
    std::vector<std::string> commands;
  };
  // png is left out because it takes no dates; the last case below expects it to refuse --from by
  // naming the commands that do take it.
  const std::vector<std::string> dated = {"import", "append", "export", "series", "chart"};
  const std::vector<std::string> all = {"import", "append", "export", "png", "series", "chart"};
  const std::vector<Case> cases = {
      {{"--from", "1987-13-01"}, "--from takes a date of 1900-2099 written YYYY-MM-DD or YYYYMMDD, not '1987-13-01'",
       dated},
      {{"--to=19870230"}, "--to takes a date of 1900-2099 written YYYY-MM-DD or YYYYMMDD, not '19870230'", dated},
      {{"--from", "1987-02-01", "--to", "1987-01-31"}, "--from is later than --to", dated},
      {{"--from=1987-02-01", "--to=1987-01-31"}, "--from is later than --to", dated},
      {{"--from"}, "option '--from' needs a value", dated},
      {{"--quiet=yes"}, "option '--quiet' takes no value", all},
      {{"--bogus=1"}, "unknown option '--bogus'", all},
      {{"--native"}, "unknown option '--native' (it is for png)", {"import", "series", "chart"}},
      {{"--svg"}, "unknown option '--svg' (it is for chart)", {"import", "append", "export", "png", "series"}},
      {{"--from", "1987-10-19"}, "unknown option '--from' (it is for import, append, export, series and chart)",
       {"png"}},
  };
  for (const Case& c : cases) {
    for (const std::string& command : c.commands) {
      std::vector<std::string> args = {command};
      // The words a command needs are supplied so that the option's fault is the one to report. No
      // file called in is made here, yet the option's message is expected, so options have to be
      // judged before the input is opened.
      if (command == "series" || command == "chart") args.insert(args.end(), {"4", kSample, "-o", "-"});
      else args.insert(args.end(), {"in", "out"});
      args.insert(args.end(), c.args.begin(), c.args.end());
      const ToolRun r = tool(args);
      EXPECT_EQ(r.status, 2) << command << " " << c.says;
      EXPECT_EQ(r.err, "quorvante-tool " + command + ": " + c.says + "\nTry 'quorvante-tool " + command + " --help'.\n");
      EXPECT_EQ(r.out, "");
    }
  }
}

TEST(OptionParser, HelpStandsAnywhereForEveryCommand) {
  const std::vector<std::pair<std::string, std::string_view>> commands = {
      {"import", importHelp()}, {"append", appendHelp()}, {"export", exportHelp()},
      {"png", pngHelp()},       {"series", seriesHelp()}, {"chart", chartHelp()}};
  for (const auto& [command, help] : commands) {
    // The first line has an unknown option ahead of -h, the second more words than a command
    // takes; both must still give help on the output stream with status 0.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{command, "--bogus", "-h"}, {command, "a", "--help", "b", "c", "d"}}) {
      const ToolRun r = tool(args);
      EXPECT_EQ(r.status, 0) << command;
      EXPECT_EQ(r.out, help) << command;
      EXPECT_EQ(r.err, "");
    }
  }
}

}  // namespace
}  // namespace qv
