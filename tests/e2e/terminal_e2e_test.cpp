// The program in a real terminal: the built binary runs in a detached tmux
// pane (80 x 25) in a scratch directory with a small data file. Checks the
// title screen cell for cell, and that the terminal comes back exactly as it
// was (stty modes, alternate screen left) after choice 6, Ctrl-C, SIGTERM and
// Ctrl-Z; a terminal too small gets a notice until it is made larger.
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

#include "support/pnm_tools.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::readBytes;
using test::runCommand;
using test::TempDir;
using test::writeBytes;

const std::string kProgram = std::string(QV_BINARY_DIR) + "/quorvante";

// Three days in the data file format: each value's number text, CR LF; the 0x1A mark.
std::string smallDataFile() {
  std::string s;
  for (const char* day : {" 870102 \r\n 1927.31 \r\n 1910.3 \r\n 1927.31 \r\n 800 \r\n 700 \r\n",
                          " 870105 \r\n 1971.32 \r\n 1920.5 \r\n 1971.32 \r\n 1200 \r\n 400 \r\n",
                          " 870106 \r\n 1976.9 \r\n 1960.1 \r\n 1974.1 \r\n 900 \r\n 750 \r\n"})
    s += day;
  return s + "\x1a";
}

// The text as one shell word.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class Tmux {
 public:
  Tmux() : socket_("qv-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++)) {}
  ~Tmux() { run("kill-server"); }

  std::string run(const std::string& args) {
    int status = 0;
    return runCommand("tmux -L " + socket_ + " " + args + " 2>/dev/null", status);
  }
  void start(const std::string& dir, int columns, int rows, const std::string& command) {
    run("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " -c " +
        quoted(dir) + " " + quoted(command));
  }
  std::vector<std::string> screen() {
    std::vector<std::string> lines;
    std::string all = run("capture-pane -p");
    size_t at = 0;
    for (size_t nl; (nl = all.find('\n', at)) != std::string::npos; at = nl + 1) lines.push_back(all.substr(at, nl - at));
    return lines;
  }
  std::string screenText() {
    std::string s;
    for (const auto& l : screen()) s += l + "\n";
    return s;
  }
  std::string show(const std::string& format) {
    std::string s = run("display -p " + quoted(format));
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  void keys(const std::string& k) { run("send-keys " + k); }

 private:
  std::string socket_;
  static inline int counter_ = 0;
};

bool waitFor(const std::function<bool()>& done, int ms = 10000) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

bool haveTmux() { return test::haveCommand("tmux"); }

// A pane script: the terminal's modes before and after, the exit status, the program's pid.
struct PaneRun {
  TempDir dir;
  Tmux tmux;
  explicit PaneRun(int columns = 80, int rows = 25) {
    writeBytes(dir.file("DJ.PRN"), smallDataFile());
    writeBytes(dir.file("run.sh"),
               "stty -g > before.txt\n"
               "sh -c 'echo $$ > pid.txt; exec " + kProgram + "'\n"
               "echo $? > status.tmp; mv status.tmp status.txt\n"
               "stty -g > after.tmp; mv after.tmp after.txt\n"
               "exec sleep 600\n");
    tmux.start(dir.path().string(), columns, rows, "sh ./run.sh");
  }
  bool showing(const std::string& text) {
    return waitFor([&] { return tmux.screenText().find(text) != std::string::npos; });
  }
  bool ended() {
    return waitFor([&] {
      if (std::FILE* f = std::fopen(dir.file("after.txt").c_str(), "r")) {
        std::fclose(f);
        return true;
      }
      return false;
    });
  }
  std::string file(const std::string& name) const {
    std::string s = readBytes(dir.file(name));
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  void expectTerminalGivenBack(const std::string& exitStatus) {
    ASSERT_TRUE(ended()) << tmux.screenText();
    EXPECT_EQ(file("status.txt"), exitStatus);
    EXPECT_EQ(file("before.txt"), file("after.txt"));
    EXPECT_EQ(tmux.show("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.show("#{cursor_flag}"), "1");  // the cursor is visible again
  }
};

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
  ASSERT_TRUE(r.showing("at least 80 x 25")) << r.tmux.screenText();
  EXPECT_TRUE(r.showing("70 x 20"));
  r.tmux.keys("x");  // typed blind: dropped
  r.tmux.run("resize-window -x 80 -y 25");
  ASSERT_TRUE(r.showing("DATA FILE NAME TO RETRIEVE:? DJ.PRN")) << r.tmux.screenText();
  r.tmux.keys("C-c");
  r.expectTerminalGivenBack("1");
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

struct Transcript {
  int status = -1;
  std::string out;
};

Transcript runScript(const TempDir& dir, const std::string& answers) {
  writeBytes(dir.file("answers.txt"), answers);
  Transcript t;
  t.out = runCommand("cd " + quoted(dir.path().string()) + " && " + kProgram + " < answers.txt 2> errors.txt", t.status);
  t.status = WEXITSTATUS(t.status);
  return t;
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
  EXPECT_EQ(readBytes(dir.file("errors.txt")), "quorvante: File not found\n");  // said again where it stays
}

TEST(CommandLine, HelpVersionAndUsageErrors) {
  int status = 0;
  EXPECT_NE(runCommand(kProgram + " --help", status).find("Usage: quorvante"), std::string::npos);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(runCommand(kProgram + " --version", status).rfind("quorvante ", 0), 0u);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(runCommand(kProgram + " DJ.PRN 2>&1", status).find("unexpected argument 'DJ.PRN'"), std::string::npos);
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace qv
