// The program in a real terminal: the built binary runs in a detached tmux
// pane (80 x 25) in a scratch directory with a small data file. Checks the
// title screen cell for cell, and that the terminal comes back exactly as it
// was (stty modes, alternate screen left) after choice 6, Ctrl-C, SIGTERM and
// Ctrl-Z; an 80 x 24 pane runs the whole program; a terminal too small gets
// a notice until it is made larger.
// Without a terminal: a script of answers and the transcript.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_pane.h"

namespace qv {
namespace {

using test::readBytes;
using test::runCommand;
using test::TempDir;
using test::writeBytes;
using namespace e2e;

TEST(TerminalEndToEnd, TitleScreenCellsThenChoiceSixGivesTheTerminalBack) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  PaneRun r;
  ASSERT_TRUE(r.showing("DATA FILE NAME TO RETRIEVE:? DJ.PRN")) << r.tmux.screenText();
  const auto rows = r.tmux.screen();
  ASSERT_GE(rows.size(), 25u);
  std::string top = "╔";
  for (int i = 0; i < 78; ++i) top += "═";
  top += "╗";
  EXPECT_EQ(rows[0], top);
  EXPECT_EQ(rows[1].rfind("║", 0), 0u);
  EXPECT_NE(rows[1].find("Ver.870930   ║"), std::string::npos);
  EXPECT_EQ(rows[9].substr(0, 9 + 3), "         ║");  // column 10 holds the frame
  EXPECT_NE(rows[9].find("║         DATA FILE NAME TO RETRIEVE:? DJ.PRN"), std::string::npos);
  EXPECT_EQ(rows[21], "         PRESS <RETURN> TO ACCEPT DEFAULT OR TYPE IN A FILE NAME");
  EXPECT_EQ(r.tmux.show("#{alternate_on} #{cursor_x},#{cursor_y}"), "1 48,9");  // answer typed from (10, 49)

  r.tmux.keys("Enter");
  ASSERT_TRUE(r.showing("days back"));
  r.tmux.keys("Enter");
  ASSERT_TRUE(r.showing("SELECTION MENU"));
  r.tmux.keys("6 Enter");
  r.expectTerminalGivenBack("0");
}

TEST(TerminalEndToEnd, CtrlCEndsInOrderAndGivesTheTerminalBack) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  PaneRun r;
  ASSERT_TRUE(r.showing("DATA FILE NAME"));
  r.tmux.keys("C-c");
  r.expectTerminalGivenBack("1");
}

TEST(TerminalEndToEnd, SigtermGivesTheTerminalBack) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  PaneRun r;
  ASSERT_TRUE(r.showing("DATA FILE NAME"));
  int status = 0;
  runCommand("kill -TERM " + r.file("pid.txt"), status);
  r.expectTerminalGivenBack("143");  // the shell's status for death by SIGTERM
}

TEST(TerminalEndToEnd, TooSmallTerminalWaitsForAResize) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  PaneRun r(70, 20);
  ASSERT_TRUE(r.showing("at least 80 x 24")) << r.tmux.screenText();
  EXPECT_TRUE(r.showing("70 x 20"));
  r.tmux.keys("x");  // typed blind: dropped
  r.tmux.run("resize-window -x 80 -y 25");
  ASSERT_TRUE(r.showing("DATA FILE NAME TO RETRIEVE:? DJ.PRN")) << r.tmux.screenText();
  r.tmux.keys("C-c");
  r.expectTerminalGivenBack("1");
}

// 80 x 24, the usual window: the whole program runs in a 24-row view of the
// 25 rows. Rows 1 to 24 while the cursor is above row 25; at the chart's save
// question (row 25) rows 2 to 25, so the question is on the last line.
TEST(TerminalEndToEnd, TwentyFourRowsRunTheWholeProgram) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  PaneRun r(80, 24);
  ASSERT_TRUE(r.showing("DATA FILE NAME TO RETRIEVE:? DJ.PRN")) << r.tmux.screenText();
  EXPECT_EQ(r.tmux.screen()[0].rfind("╔", 0), 0u);  // the title screen from its first row
  r.tmux.keys("Enter");
  ASSERT_TRUE(r.showing("days back"));
  r.tmux.keys("Enter");
  ASSERT_TRUE(r.showing("SELECTION MENU"));
  r.tmux.keys("2 Enter");
  ASSERT_TRUE(r.showing("NO.DAYS FOR AVG?"));
  r.tmux.keys("Enter Enter Enter Enter Enter");
  ASSERT_TRUE(r.showing("SAVE?(Y/N)")) << r.tmux.screenText();
  const auto chart = r.tmux.screen();
  ASSERT_GE(chart.size(), 24u);
  EXPECT_NE(chart[23].find("SAVE?(Y/N)?"), std::string::npos) << r.tmux.screenText();  // model row 25
  EXPECT_NE(chart[22].find("DJI:"), std::string::npos);                                // model row 24
  EXPECT_EQ(r.tmux.show("#{cursor_y}"), "23");
  r.tmux.keys("N Enter");
  ASSERT_TRUE(r.showing("SELECTION MENU"));
  EXPECT_NE(r.tmux.screen()[0].find("SELECTION MENU"), std::string::npos);  // back to rows 1 to 24
  r.tmux.keys("6 Enter");
  r.expectTerminalGivenBack("0");
}

TEST(TerminalEndToEnd, CtrlZSuspendsWithTheTerminalGivenBackAndResumeRedraws) {
  if (!haveTmux() || !test::haveCommand("bash")) GTEST_SKIP() << "tmux or bash missing";
  TempDir dir;
  writeBytes(dir.file("DJ.PRN"), smallDataFile());
  Tmux tmux;
  tmux.start(dir.path().string(), 80, 25, "env PS1='$ ' bash --norc --noprofile -i");
  auto shows = [&](const std::string& t) {
    return waitFor([&] { return tmux.screenText().find(t) != std::string::npos; });
  };
  ASSERT_TRUE(shows("$"));
  tmux.keys("'stty -g > before.txt; " + kProgram + "; stty -g > after.tmp; mv after.tmp after.txt' Enter");
  ASSERT_TRUE(shows("DATA FILE NAME")) << tmux.screenText();
  tmux.keys("C-z");
  ASSERT_TRUE(shows("Stopped")) << tmux.screenText();
  EXPECT_EQ(tmux.show("#{alternate_on}"), "0");
  tmux.keys("'stty -g > during.tmp; mv during.tmp during.txt' Enter");
  ASSERT_TRUE(waitFor([&] { return !readBytes(dir.file("during.txt")).empty(); }));
  EXPECT_EQ(readBytes(dir.file("during.txt")), readBytes(dir.file("before.txt")));
  tmux.keys("fg Enter");
  ASSERT_TRUE(waitFor([&] { return tmux.show("#{alternate_on}") == "1"; }));
  ASSERT_TRUE(shows("DATA FILE NAME TO RETRIEVE:? DJ.PRN")) << tmux.screenText();
  EXPECT_EQ(tmux.screen()[0].rfind("╔", 0), 0u);
  tmux.keys("C-c");
  ASSERT_TRUE(waitFor([&] { return !readBytes(dir.file("after.txt")).empty(); }));
  EXPECT_EQ(readBytes(dir.file("after.txt")), readBytes(dir.file("before.txt")));
}

TEST(TranscriptEndToEnd, AScriptOfAnswersDrivesTheSession) {
  TempDir dir;
  writeBytes(dir.file("DJ.PRN"), smallDataFile());
  const Transcript t = runScript(dir, "\r\n\n6\n");
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(t.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(t.out.rfind("--- screen ---\n╔═", 0), 0u);
  EXPECT_NE(t.out.find("DATA FILE NAME TO RETRIEVE:? DJ.PRN"), std::string::npos);
  EXPECT_NE(t.out.find("\n> \n"), std::string::npos);
  EXPECT_NE(t.out.find("SELECTION MENU"), std::string::npos);
  EXPECT_NE(t.out.find("\n> 6\n"), std::string::npos);
  // Every screen block is its marker and 25 lines.
  size_t at = 0, blocks = 0;
  while ((at = t.out.find("--- screen ---\n", at)) != std::string::npos) {
    size_t end = at + 15;
    for (int i = 0; i < 25; ++i) end = t.out.find('\n', end) + 1;
    EXPECT_TRUE(end == t.out.size() || t.out.compare(end, 2, "> ") == 0 || t.out.compare(end, 4, "--- ") == 0);
    at = end;
    ++blocks;
  }
  EXPECT_GE(blocks, 3u);
}

TEST(TranscriptEndToEnd, EndOfInputEndsInsteadOfAskingForever) {
  TempDir dir;
  writeBytes(dir.file("DJ.PRN"), smallDataFile());
  const Transcript t = runScript(dir, "\n\nabc\n");  // "abc" is redone, then the input ends
  EXPECT_EQ(t.status, 0);
  EXPECT_NE(t.out.find("?Redo from start"), std::string::npos);
}

TEST(TranscriptEndToEnd, AnErrorEndShowsTheMessageAndFails) {
  TempDir dir;
  const Transcript t = runScript(dir, "NOSUCH.PRN\n");
  EXPECT_EQ(t.status, 1);
  // Line end, the message, line end: at the start of the line after "LOADING NOSUCH.PRN".
  EXPECT_NE(t.out.find("LOADING NOSUCH.PRN\n\nFile not found"), std::string::npos);
  // Said again where it stays, with the file and the reason.
  EXPECT_EQ(readBytes(dir.file("errors.txt")), "quorvante: NOSUCH.PRN: No such file or directory (File not found)\n");
}

TEST(CommandLine, HelpVersionAndUsageErrors) {
  int status = 0;
  EXPECT_NE(runCommand(kProgram + " --help", status).find("Usage: quorvante"), std::string::npos);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(runCommand(kProgram + " --version", status).rfind("quorvante ", 0), 0u);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(runCommand(kProgram + " DJ.PRN 2>&1", status).find("unexpected argument 'DJ.PRN'"), std::string::npos);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  // Help or version that cannot be written is a failure, and says why.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full to write to";
  for (const char* option : {" --help", " --version"}) {
    EXPECT_EQ(runCommand(kProgram + option + " 2>&1 >/dev/full", status),
              "quorvante: standard output: No space left on device\n")
        << option;
    EXPECT_EQ(WEXITSTATUS(status), 1) << option;
  }
}

}  // namespace
}  // namespace qv
