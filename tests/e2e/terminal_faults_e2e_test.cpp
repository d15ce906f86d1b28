// Faults in a real terminal (tmux pane): Ctrl-C, SIGTERM and SIGHUP at every
// kind of question, the terminal closed under the program, a resize while a
// chart is shown, answers typed faster than shown and pasted past 255
// characters. Without a terminal: the input ending at every kind of question.
// Each end is orderly: the terminal as it was, the data file as last saved.
#include <signal.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/tmux_pane.h"

namespace qv {
namespace {

using namespace e2e;

// A picture file of a blank screen, for the viewer.
std::string blankPicture() {
  std::string p("\xFD\x00\xB8\x00\x00\x00\x40", 7);
  p += std::string(16384, '\0');
  p += '\x1A';
  p.resize(16512, '\0');
  return p;
}

// The day typed in at choice 1, and how the data file ends after it.
const char* const kNewDay[] = {"870107", "1980", "1970", "1975", "850", "650"};
const std::string kNewDayLines = " 870107 \r\n 1980 \r\n 1970 \r\n 1975 \r\n 850 \r\n 650 \r\n\x1a";

struct Question {
  const char* kind;
  std::function<void(PaneRun&)> reach;  // from the start to the question, shown
};

void press(PaneRun& r, const std::string& keys, const std::string& thenShown) {
  r.tmux.keys(keys);
  ASSERT_TRUE(r.showing(thenShown)) << keys << "\n" << r.tmux.screenText();
}

// Keys sent before the first question may be dropped with the terminal's old modes.
void firstQuestion(PaneRun& r) { ASSERT_TRUE(r.showing("DATA FILE NAME TO RETRIEVE:?")) << r.tmux.screenText(); }

void addADay(PaneRun& r) {
  firstQuestion(r);
  press(r, "Enter", "days back");
  press(r, "Enter", "SELECTION MENU");
  press(r, "1 Enter", "THIS DATE");
  for (const char* field : kNewDay) r.tmux.keys(std::string(field) + " Enter");
  press(r, "", "O.K.? (Y/N)");
  press(r, "Enter", "ENTER ANOTHER DAY");
  press(r, "Enter", "SELECTION MENU");
}

const std::vector<Question>& questions() {
  static const std::vector<Question> q = {
      {"text", [](PaneRun& r) { firstQuestion(r); }},
      {"numeric",
       [](PaneRun& r) {
         firstQuestion(r);
         press(r, "Enter", "days back");
       }},
      {"menu after a day was added", [](PaneRun& r) { addADay(r); }},
      {"save dialogue",
       [](PaneRun& r) {
         firstQuestion(r);
         press(r, "Enter", "days back");
         press(r, "Enter", "SELECTION MENU");
         press(r, "2 Enter", "NO.DAYS FOR AVG?");
         r.tmux.keys("Enter Enter Enter Enter Enter");
         press(r, "", "SAVE?(Y/N)");
       }},
      {"picture viewer's Enter",
       [](PaneRun& r) {
         firstQuestion(r);
         press(r, "Enter", "days back");
         press(r, "Enter", "SELECTION MENU");
         press(r, "4 Enter", "name of picture file?:");
         r.tmux.keys("BLANK Enter");
         // The blank picture replaces the listing and the prompt.
         ASSERT_TRUE(waitFor([&] { return r.tmux.screenText().find("picture file") == std::string::npos; }));
       }},
  };
  return q;
}

TEST(TerminalFaults, CtrlCSigtermAndSighupAtEveryKindOfQuestion) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  struct Ending {
    const char* what;
    const char* status;  // as the shell reports it
  };
  for (const Ending end : {Ending{"C-c", "1"}, Ending{"TERM", "143"}, Ending{"HUP", "129"}}) {
    for (const Question& q : questions()) {
      SCOPED_TRACE(std::string(end.what) + " at the " + q.kind + " question");
      PaneRun r;
      writeBytes(r.dir.file("BLANK.BAS"), blankPicture());
      q.reach(r);
      if (::testing::Test::HasFatalFailure()) return;
      const bool added = std::string(q.kind).find("added") != std::string::npos;
      if (std::string(end.what) == "C-c") {
        r.tmux.keys("C-c");
      } else {
        int status = 0;
        runCommand("kill -" + std::string(end.what) + " " + r.file("pid.txt"), status);
      }
      r.expectTerminalGivenBack(end.status);
      std::string expected = smallDataFile();
      if (added) expected = expected.substr(0, expected.size() - 1) + kNewDayLines;
      EXPECT_EQ(readBytes(r.dir.file("DJ.PRN")), expected);
      EXPECT_EQ(r.dir.entryCount(), 7u) << "no temporary file left behind";
    }
  }
}

// The terminal goes away (tmux ends, its side of the pty closed) while
// SIGHUP is ignored, so the program meets only failing reads and writes: it
// ends at once, with the day it saved, instead of waiting or spinning.
TEST(TerminalFaults, TerminalClosedUnderTheProgramEndsItWithTheDataSaved) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  PaneRun r(80, 25, smallDataFile(), "trap '' HUP\n");
  addADay(r);
  if (::testing::Test::HasFatalFailure()) return;
  const std::string pid = r.file("pid.txt");
  r.tmux.run("kill-server");
  ASSERT_TRUE(waitFor([&] { return !r.file("status.txt").empty(); })) << "the program still runs";
  EXPECT_EQ(r.file("status.txt"), "0");  // the end of input
  int status = 0;
  runCommand("kill -0 " + pid + " 2>/dev/null", status);
  EXPECT_NE(WEXITSTATUS(status), 0) << "the program is gone";
  const std::string file = smallDataFile();
  EXPECT_EQ(readBytes(r.dir.file("DJ.PRN")), file.substr(0, file.size() - 1) + kNewDayLines);
}

TEST(TerminalFaults, AResizeWhileAChartIsShownRedrawsIt) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  PaneRun r;
  questions()[3].reach(r);  // the chart, asking SAVE?(Y/N)
  if (::testing::Test::HasFatalFailure()) return;
  const std::string chart = r.tmux.screenText();
  r.tmux.run("resize-window -x 70 -y 20");
  ASSERT_TRUE(r.showing("at least 80 x 24")) << r.tmux.screenText();
  r.tmux.run("resize-window -x 80 -y 25");
  ASSERT_TRUE(r.showing("SAVE?(Y/N)")) << r.tmux.screenText();
  EXPECT_TRUE(waitFor([&] { return r.tmux.screenText() == chart; })) << r.tmux.screenText();
  r.tmux.keys("N Enter");
  ASSERT_TRUE(r.showing("SELECTION MENU"));
  r.tmux.keys("6 Enter");
  r.expectTerminalGivenBack("0");
}

// A whole session typed in one burst, and a pasted name of 300 characters of
// which the answer keeps 255: exactly the name of the file that is there.
TEST(TerminalFaults, FastTypingAndALongPaste) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  {
    PaneRun r;
    ASSERT_TRUE(r.showing("DATA FILE NAME TO RETRIEVE:?"));
    r.tmux.keys("Enter Enter 2 Enter Enter Enter Enter Enter Enter N Enter 6 Enter");
    r.expectTerminalGivenBack("0");
  }
  PaneRun r;
  const std::string name(255, 'A');
  writeBytes(r.dir.file(name), smallDataFile());
  ASSERT_TRUE(r.showing("DATA FILE NAME TO RETRIEVE:?"));
  r.tmux.run("set-buffer " + quoted(std::string(300, 'A')));
  r.tmux.run("paste-buffer -p");
  r.tmux.keys("Enter");
  ASSERT_TRUE(r.showing("there are  3  days data.")) << r.tmux.screenText();
  r.tmux.keys("C-c");
  r.expectTerminalGivenBack("1");
}

// Without a terminal the answers come from a file; it may end at any
// question. Each is an orderly end (status 0) with the file as last saved.
TEST(TranscriptFaults, EndOfInputAtEveryKindOfQuestion) {
  std::string day;
  for (const char* field : kNewDay) day += std::string(field) + "\n";
  struct Case {
    const char* kind;
    std::string answers;
    const char* lastPrompt;
    bool added;
  };
  const Case cases[] = {
      {"text", "", "DATA FILE NAME TO RETRIEVE:?", false},
      {"numeric", "\n", "days back", false},
      {"menu after a day was added", "\n\n1\n" + day + "\n\n", "SELECTION MENU", true},
      {"add-day question", "\n\n1\n870107\n1980\n", "LOW PRICE:?", false},
      {"save dialogue", "\n\n2\n\n\n\n\n\n", "SAVE?(Y/N)", false},
      {"picture name", "\n\n2\n\n\n\n\n\nY\n", "PIC. NAME:", false},
      {"picture viewer's Enter", "\n\n4\nBLANK\n", "name of picture file?:", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeBytes(dir.file("DJ.PRN"), smallDataFile());
    writeBytes(dir.file("BLANK.BAS"), blankPicture());
    const Transcript t = runScript(dir, c.answers);
    EXPECT_EQ(t.status, 0) << c.kind;
    EXPECT_NE(t.out.find(c.lastPrompt), std::string::npos) << c.kind;
    EXPECT_EQ(readBytes(dir.file("errors.txt")), "") << c.kind;
    std::string expected = smallDataFile();
    if (c.added) expected = expected.substr(0, expected.size() - 1) + kNewDayLines;
    EXPECT_EQ(readBytes(dir.file("DJ.PRN")), expected) << c.kind;
  }
}

// Names from the directory and typed answers with ESC, BEL and bytes that
// are not UTF-8: the transcript shows them as visible characters, never as
// the control codes themselves.
TEST(TranscriptFaults, ControlBytesInNamesAndAnswersNeverReachTheOutput) {
  TempDir dir;
  writeBytes(dir.file("DJ.PRN"), smallDataFile());
  writeBytes(dir.file("a\x1b[31mb\x07.BAS"), blankPicture());
  writeBytes(dir.file("n\xff\xfe.x"), "x");
  writeBytes(dir.file("MY CHART.BAS"), blankPicture());
  const Transcript t = runScript(dir, "\x1b]0;t\x07\xff\n\n4\nMY CHART\n\n6\n");
  EXPECT_EQ(t.status, 1);  // the typed file name is not there
  for (char control : std::string("\x1b\x07\x9b\r", 4)) EXPECT_EQ(t.out.find(control), std::string::npos) << int(control);
  EXPECT_NE(t.out.find("LOADING"), std::string::npos);
  // Nor does standard error, where the message after the end names the typed file.
  const std::string errors = readBytes(dir.file("errors.txt"));
  EXPECT_NE(errors.find("quorvante: "), std::string::npos) << errors;
  EXPECT_EQ(errors.find('\x1b'), std::string::npos) << errors;
  EXPECT_EQ(errors.find('\x07'), std::string::npos) << errors;

  const Transcript view = runScript(dir, "\n\n4\nMY CHART\n\n6\n");
  EXPECT_EQ(view.status, 0);
  EXPECT_NE(view.out.find("a?[31mb?.BAS"), std::string::npos) << view.out;
  EXPECT_NE(view.out.find("n??     .x"), std::string::npos);
  EXPECT_EQ(view.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(view.out.find('\x07'), std::string::npos);
}

}  // namespace
}  // namespace qv
