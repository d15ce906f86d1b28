// The option table and its views: rows the parser can tell apart, help
// lines that keep every word of their text within 80 columns, and the marks
// the man page and completion templates are filled from.
#include "tool/cli/option_table.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tool/cli/option_text.h"

namespace qv {
namespace {

TEST(OptionTable, RowsOfOneNameAgreeAndNoCommandHasTwo) {
  std::map<std::string_view, const OptionRow*> first;
  for (const OptionRow& r : optionRows()) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(r.name.starts_with("--"));
    EXPECT_NE(r.commands, 0u);
    EXPECT_FALSE(r.help.empty());
    EXPECT_FALSE(r.man.empty());
    EXPECT_EQ(r.completion == ValueCompletion::Words, !r.words.empty());
    EXPECT_TRUE(r.completion == ValueCompletion::None || !r.value.empty()) << "only a value is completed";
    const auto [at, isNew] = first.emplace(r.name, &r);
    if (isNew) continue;
    // The parser splits a command line before it knows which row is meant.
    EXPECT_EQ(at->second->shortName, r.shortName);
    EXPECT_EQ(at->second->value.empty(), r.value.empty());
    EXPECT_EQ(at->second->commands & r.commands, 0u) << "a command would never reach the second row";
  }
  for (ToolCommand c : toolCommands()) EXPECT_NE(findOption(c, "--help"), nullptr) << commandName(c);
}

std::string normalised(std::string_view text) {
  std::string s;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "\u00a0") == 0) {
      s += ' ';
      ++at;
    } else if (text[at] == ' ' || text[at] == '\n') {
      if (!s.empty() && s.back() != ' ') s += ' ';
    } else {
      s += text[at];
    }
  }
  return s;
}

TEST(OptionText, HelpLinesHoldEveryWordWithinEightyColumns) {
  for (ToolCommand c : toolCommands()) {
    for (size_t column : {22u, 26u}) {
      SCOPED_TRACE(std::string(commandName(c)) + " at " + std::to_string(column));
      const std::string lines =
          optionLines(c,
                      {OptionGroup::Output, OptionGroup::Reading, OptionGroup::Answers, OptionGroup::BreadthLine,
                       OptionGroup::SetUp, OptionGroup::Days, OptionGroup::General},
                      column);
      std::istringstream in(lines);
      for (std::string line; std::getline(in, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(line.find("\u00a0"), std::string::npos) << line;
        // An option's text starts at the column, below it, or on the option's line.
        if (line.find_first_not_of(' ') > 6) {
          EXPECT_EQ(line.find_first_not_of(' '), column) << line;
        }
      }
      const std::string all = normalised(lines);
      for (const OptionRow* r : commandOptions(c)) EXPECT_NE(all.find(normalised(r->help)), std::string::npos) << r->name;
    }
  }
}

TEST(OptionText, ManEntriesReferToTheSectionThatDescribesASharedRow) {
  const std::string import = manOptionEntries(ToolCommand::Import);
  const std::string append = manOptionEntries(ToolCommand::Append);
  EXPECT_NE(import.find(".TP\n\\fB\\-\\-column\\fP \\fIFIELD\\fP\\fB=\\fP\\fINAME\\fP\nThe column named NAME"),
            std::string::npos)
      << import;
  // Shared rows in a run become one entry; a row of append's own breaks it.
  EXPECT_NE(append.find(".TP\n\\fB\\-\\-separator\\fP \\fISEP\\fP, \\fB\\-\\-decimal\\-comma\\fP, "),
            std::string::npos)
      << append;
  EXPECT_NE(append.find("\\fB\\-\\-strict\\fP\nAs for\n.BR import .\n.TP\n\\fB\\-\\-in\\-2000s\\fP\n"),
            std::string::npos)
      << append;
  EXPECT_NE(manOptionEntries(ToolCommand::Chart).find("\\fIP\\fP\nThe chart set-up, as for\n.BR series .\n"),
            std::string::npos);
  // Short texts are said again rather than referred to.
  EXPECT_NE(append.find(".TP\n\\fB\\-q\\fP, \\fB\\-\\-quiet\\fP\nLeave out the closing line and the notes.\n"),
            std::string::npos);
}

TEST(OptionText, MarksAreFilledAndUnknownOnesRefused) {
  EXPECT_EQ(fillToolMarks("c=\"@tool:commands@\"\n"), "c=\"import append export png series chart help\"\n");
  EXPECT_EQ(fillToolMarks("@tool:program-options@"), "--help --version");
  EXPECT_EQ(fillToolMarks("a\n@tool:options:quorvante-tool@\nb"),
            "a\n" + manOptionEntries(ToolCommand::Program) + "b") << "a mark's line is replaced whole";
  EXPECT_THROW(fillToolMarks("@tool:options:convert@"), std::invalid_argument);
  EXPECT_THROW(fillToolMarks("@tool:commands"), std::invalid_argument);
}

}  // namespace
}  // namespace qv
