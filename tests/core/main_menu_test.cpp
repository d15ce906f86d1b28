// The main menu: its screen, the dispatch by exact equality in its order,
// the restart from the default file, and the end by choice 6.
#include <gtest/gtest.h>

#include "core/main_menu.h"
#include "support/day_files.h"
#include "support/recording_session.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::cells;
using test::RecordingSession;
using test::sampleDataFile;
using test::TempDir;
using test::writeBytes;

// Handlers that log which function the menu reached.
struct Log {
  std::vector<std::string> calls;
  // The handlers go in by position: add, change, view, chart. That is not the menu's numbering,
  // where charting is choice 2. Each lambda holds a pointer to this Log, so the Log must outlive
  // the handlers.
  MenuHandlers handlers() {
    return {[this](Session&) { calls.push_back("add"); },
            [this](Session&) { calls.push_back("change"); },
            [this](Session&) { calls.push_back("view"); },
            [this](Session&) { calls.push_back("chart"); }};
  }
};

// A run is expected to leave runProgram by a thrown ProgramEnd, whether from choice 6 or because
// the answers ran out. A plain return is recorded as a failure.
EndReason runUntilEnd(RecordingSession& r, const MenuHandlers& h) {
  try {
    runProgram(r.session, h);
  } catch (const ProgramEnd& e) {
    return e.reason;
  }
  ADD_FAILURE() << "runProgram returned";
  return EndReason::Error;
}

class MainMenu : public testing::Test {
 protected:
  void SetUp() override { writeBytes("DJ.PRN", sampleDataFile(250)); }
  TempDir dir{/*enter=*/true};
};

TEST_F(MainMenu, DrawsTheMenuAndAsksAtRow12) {
  RecordingSession r({"", ""});
  Log log;
  EXPECT_EQ(runUntilEnd(r, log.handlers()), EndReason::EndOfInput);
  // Two empty answers take the default file and all its days, so the third question, index 2 in
  // the recordings, is the menu's.
  ASSERT_EQ(r.questions(), 3u);
  const std::string expected[] = {
      "               SELECTION MENU :",
      " 1. ADD DATA ",
      " 2. PLOTTING ROUTINES",
      " 3. CHANGE A DAY",
      " 4. VIEW DISK PICTURE ",
      " 5. START AGAIN- LOAD NEW DATA FILE",
      " 6. QUIT QUORVANTE PROGRAM ",
  };
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(r.row(row, 2).substr(0, expected[row - 1].size() + 1), expected[row - 1] + " ");
  EXPECT_EQ(cells(r.row(12, 2), 1, 40), "          SELECT NUMBER OF CHOICE ==>?  ");
  EXPECT_EQ(r.presenter.cursors[2], std::make_pair(12, 40));
}

TEST_F(MainMenu, DispatchesByExactEqualityAndEveryOtherAnswerCharts) {
  // 5.4 must not be rounded to 5: that would start again and use up the next answers as file name
  // and days. 1.0 and 3E0 equal 1 and 3 as numbers, so they reach add and change.
  RecordingSession r({"", "", "1", "2", "", "7", "2.5", "-1", "5.4", "3", "4", "1.0", "3E0"});
  Log log;
  EXPECT_EQ(runUntilEnd(r, log.handlers()), EndReason::EndOfInput);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"add", "chart", "chart", "chart", "chart", "chart", "chart",
                                                 "change", "view", "add", "change"}));
}

TEST_F(MainMenu, AnEmptyHandlerReturnsToTheMenu) {
  RecordingSession r({"", "", "1", "3", "4", "2"});
  EXPECT_EQ(runUntilEnd(r, MenuHandlers{}), EndReason::EndOfInput);
  EXPECT_EQ(r.questions(), 7u) << "start-up's two questions, then the menu five times";
}

TEST_F(MainMenu, ChoiceSixEndsAfterALineEnd) {
  RecordingSession r({"", "", "6", "1"});
  Log log;
  EXPECT_EQ(runUntilEnd(r, log.handlers()), EndReason::Quit);
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(r.keys.pending(), 2u) << "nothing is read after choice 6";
  // The question stands on row 12, so two line ends leave the cursor on row 14.
  EXPECT_EQ(r.screen.model().cursorRow, 14) << "the answer's line end, then the ending's";
  EXPECT_EQ(r.screen.model().cursorColumn, 1);
}

TEST_F(MainMenu, ChoiceFiveStartsAgainFromTheDefaultFile) {
  writeBytes("AB", sampleDataFile(3));
  // The first start-up takes "AB" and the empty answer, the menu takes 4 and 5, and the second
  // start-up takes the empty answer and 50. The second file question is therefore index 4, and the
  // answers run out at the seventh question, back in the menu.
  RecordingSession r({"AB", "", "4", "5", "", "50"});
  Log log;
  MenuHandlers h = log.handlers();
  h.viewPicture = [](Session& s) { s.console.enterGraphicsMode(); };  // the viewer leaves graphics shown
  EXPECT_EQ(runUntilEnd(r, h), EndReason::EndOfInput);
  ASSERT_EQ(r.questions(), 7u);
  EXPECT_EQ(r.screen.model().mode, ScreenMode::Text) << "start-up ends on the text screen";
  EXPECT_EQ(cells(r.row(10, 4), 20, 35), "DATA FILE NAME TO RETRIEVE:? DJ.PRN");
  EXPECT_EQ(r.session.days.dataFileName, "DJ.PRN");
  EXPECT_EQ(r.session.days.fileDayCount, 250);
  EXPECT_EQ(r.session.days.dayCount, 50);
}

}  // namespace
}  // namespace qv
