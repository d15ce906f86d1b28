// End-to-end support: the built program in a detached tmux pane (a real
// terminal the test can type into, read and resize), and a small data file.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/pnm_tools.h"
#include "support/temp_dir.h"

namespace qv::e2e {

using test::readBytes;
using test::runCommand;
using test::TempDir;
using test::writeBytes;

inline const std::string kProgram = std::string(QV_BINARY_DIR) + "/quorvante";

// Three days in the data file format: each value's number text, CR LF; the 0x1A mark.
inline std::string smallDataFile() {
  std::string s;
  for (const char* day : {" 870102 \r\n 1927.31 \r\n 1910.3 \r\n 1927.31 \r\n 800 \r\n 700 \r\n",
                          " 870105 \r\n 1971.32 \r\n 1920.5 \r\n 1971.32 \r\n 1200 \r\n 400 \r\n",
                          " 870106 \r\n 1976.9 \r\n 1960.1 \r\n 1974.1 \r\n 900 \r\n 750 \r\n"})
    s += day;
  return s + "\x1a";
}

// The text as one shell word.
inline std::string quoted(const std::string& s) {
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

inline bool waitFor(const std::function<bool()>& done, int ms = 10000) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

inline bool haveTmux() { return test::haveCommand("tmux"); }

// A pane script: the terminal's modes before and after, the exit status, the program's pid.
struct PaneRun {
  TempDir dir;
  Tmux tmux;
  // `prelude`: shell lines run first (a trap, say: ignored signals stay ignored in the program).
  explicit PaneRun(int columns = 80, int rows = 25, const std::string& dataFile = smallDataFile(),
                   const std::string& prelude = "") {
    writeBytes(dir.file("DJ.PRN"), dataFile);
    writeBytes(dir.file("run.sh"),
               prelude +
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
  // Keys, then `shown` on the screen (with the screen where it is not).
  ::testing::AssertionResult press(const std::string& keys, const std::string& shown) {
    tmux.keys(keys);
    if (showing(shown)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << shown << "\" after " << keys << ":\n" << tmux.screenText();
  }
  // From the start, each default taken, to the main menu.
  ::testing::AssertionResult toMainMenu() {
    if (!showing("DATA FILE NAME TO RETRIEVE:?")) return ::testing::AssertionFailure() << tmux.screenText();
    if (auto r = press("Enter", "days back"); !r) return r;
    return press("Enter", "SELECTION MENU");
  }
  // From the main menu, the day 870201 with every value 11 typed and taken,
  // up to the question for another day.
  ::testing::AssertionResult typeADay() {
    if (auto r = press("1 Enter", "THIS DATE"); !r) return r;
    for (const char* field : {"870201", "11", "11", "11", "11"}) tmux.keys(std::string(field) + " Enter");
    if (auto r = press("11 Enter", "O.K.? (Y/N)"); !r) return r;
    return press("Enter", "ENTER ANOTHER DAY");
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

// Without a terminal: the program reads `answers` from a file and writes its transcript.
struct Transcript {
  int status = -1;
  std::string out;
};

inline Transcript runScript(const TempDir& dir, const std::string& answers) {
  writeBytes(dir.file("answers.txt"), answers);
  Transcript t;
  t.out = runCommand("cd " + quoted(dir.path().string()) + " && " + kProgram + " < answers.txt 2> errors.txt", t.status);
  t.status = WEXITSTATUS(t.status);
  return t;
}

}  // namespace qv::e2e
