// The man pages as built: free of groff and man warnings, with the sections
// a user looks for, and quorvante-tool(1) in step with the command's own
// help (a section per command naming every option, none for a command that
// is gone).
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "dist/tool_help_options.h"
#include "support/run_program.h"

namespace qv {
namespace {

using test::onPath;
using test::runProgram;

const std::string kManDir = std::string(QV_BINARY_DIR) + "/man";
const char* const kPages[] = {"quorvante.1", "quorvante-tool.1"};

// A file that cannot be opened reads as an empty string, so a missing page shows up later as a
// missing section.
std::string readText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The page's source with roff's escaped minus made plain, split into the
// text of each ".SS" subsection.
std::map<std::string, std::string> subsections(const std::string& page) {
  std::string text;
  for (size_t i = 0; i < page.size(); ++i) {
    // Stepping over the backslash leaves the minus to be appended below: "\-\-force" becomes
    // "--force", the spelling the help uses.
    if (page.compare(i, 2, "\\-") == 0) ++i;
    text += page[i];
  }
  std::map<std::string, std::string> found;
  std::istringstream lines(text);
  // Stays null until the first ".SS" and again after each ".SH", so text outside a subsection is
  // dropped. Pointing into the map is sound because std::map never moves its elements on
  // insertion.
  std::string* current = nullptr;
  for (std::string line; std::getline(lines, line);) {
    // The entry exists from its heading on, even with no text under it; a repeated heading adds to
    // the same entry.
    if (line.rfind(".SS ", 0) == 0) current = &found[line.substr(4)];
    else if (line.rfind(".SH", 0) == 0) current = nullptr;
    else if (current != nullptr) *current += line + "\n";
  }
  return found;
}

// An occurrence counts only where the option's name ends there: "--force" is not found in
// "--force-all", and the search goes on one character further.
bool namesOption(const std::string& text, const std::string& option) {
  for (size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
    const size_t end = at + option.size();
    if (end == text.size() || !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-')) return true;
  }
  return false;
}

TEST(ManPages, RenderWithoutWarningsAndHaveTheUsualSections) {
  if (!onPath("groff") || !onPath("man")) GTEST_SKIP() << "groff or man is not installed (scripts/install-deps)";
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    const std::string path = kManDir + "/" + page;
    // With -z groff prints no page, only its diagnostics; these need not change the exit status,
    // so standard error is checked too.
    const test::ProgramRun groff = runProgram({"groff", "-man", "-ww", "-z", path});
    EXPECT_EQ(groff.status, 0);
    EXPECT_EQ(groff.err, "");
    // Locale and width are fixed so that the caller's environment cannot change the rendering.
    const test::ProgramRun man = runProgram({"env", "LC_ALL=C.UTF-8", "MANWIDTH=80", "man", "--warnings", "-l", path});
    EXPECT_EQ(man.status, 0);
    EXPECT_EQ(man.err, "");
    // The newlines on both sides accept a heading only as a whole unindented line, not the word
    // within a sentence.
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT", "EXIT STATUS",
                                "EXAMPLES", "SEE ALSO"})
      EXPECT_NE(man.out.find(std::string("\n") + section + "\n"), std::string::npos) << section;
  }
}

TEST(ManPages, ToolPageHasASectionPerCommandNamingEveryOption) {
  const std::map<std::string, std::string> sections = subsections(readText(kManDir + "/quorvante-tool.1"));
  const std::vector<test::ToolCommandOptions> commands = test::toolCommandsFromHelp();
  // Without any command the loop below would check nothing.
  ASSERT_FALSE(commands.empty());
  // "help" is expected whether or not the command list names it; the set absorbs a duplicate.
  std::set<std::string> expected = {"help"};
  for (const test::ToolCommandOptions& c : commands) {
    SCOPED_TRACE(c.name);
    expected.insert(c.name);
    const auto section = sections.find(c.name);
    // Fatal, because the section is dereferenced below.
    ASSERT_NE(section, sections.end()) << "no .SS " << c.name;
    EXPECT_FALSE(c.options.empty());
    for (const std::string& option : c.options) EXPECT_TRUE(namesOption(section->second, option)) << option;
  }
  std::set<std::string> documented;
  for (const auto& [name, text] : sections) documented.insert(name);
  // The loop has already found a section for each command; equality also catches a ".SS" left
  // without one, under whichever ".SH" it stands.
  EXPECT_EQ(documented, expected);
}

}  // namespace
}  // namespace qv
