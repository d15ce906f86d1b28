// Start-up: the title screen cell for cell, the file question over the
// default, the loading counter, the day count line and the days-back window.
#include <gtest/gtest.h>

#include "core/main_menu.h"
#include "support/day_files.h"
#include "support/recording_session.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::cells;
using test::RecordingSession;
using test::sameStoredFields;
using test::sampleDataFile;
using test::sampleDay;
using test::TempDir;
using test::writeBytes;

// The frame characters written as ASCII stand-ins, so the screen can be
// read here: # 205, ! 186, { 201, } 187, [ 200, ] 188.
std::string readable(std::string row) {
  for (char& ch : row) {
    // Where char is signed, byte 205 reads as -51 and would match no case, hence the cast.
    switch (static_cast<unsigned char>(ch)) {
      case 205: ch = '#'; break;
      case 186: ch = '!'; break;
      case 201: ch = '{'; break;
      case 187: ch = '}'; break;
      case 200: ch = '['; break;
      case 188: ch = ']'; break;
      default: break;
    }
  }
  return row;
}

// resize also cuts, so an expected text longer than 80 characters would lose its end unnoticed.
std::string pad80(std::string s) {
  s.resize(80, ' ');
  return s;
}

// An empty result means that start-up came to its end without throwing.
std::string endMessage(RecordingSession& r) {
  try {
    startUp(r.session);
  } catch (const ProgramEnd& e) {
    return e.message;
  }
  return "";
}

TEST(StartUp, TheTitleScreenAndTheFileQuestionCellForCell) {
  TempDir dir(/*enter=*/true);
  writeBytes("DJ.PRN", sampleDataFile(250));
  RecordingSession r({"", ""});
  startUp(r.session);
  const char* expected[25] = {
      "{##############################################################################}",
      "!               STOCK MARKET TECHNICAL ANALYSIS                   Ver.870930   !",
      "!               QUORVANTE MARKET WORKSTATION                                   !",
      "[##############################################################################]",
      "",
      "",
      "",
      "",
      "         {###########################################################}",
      "         !         DATA FILE NAME TO RETRIEVE:? DJ.PRN               !",
      "         !                                                           !",
      "         [###########################################################]",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "         PRESS <RETURN> TO ACCEPT DEFAULT OR TYPE IN A FILE NAME",
      "",
      "",
      "",
  };
  ASSERT_GE(r.questions(), 1u);
  // Start-up has run to its end by now and cleared the screen, so the title screen is read from
  // the recording made at question 0. Screen rows count from 1, the array from 0.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(readable(r.row(row, 0)), pad80(expected[row - 1])) << "row " << row;
  // The question starts at column 20 and is 29 characters long with its last space, so the cursor
  // stands at column 49, on the D of DJ.PRN.
  EXPECT_EQ(r.presenter.cursors[0], std::make_pair(10, 49)) << "the answer is typed over the default";
}

TEST(StartUp, LoadingShowsTheCounterAndTheDayCountThenAsksDaysBack) {
  TempDir dir(/*enter=*/true);
  writeBytes("DJ.PRN", sampleDataFile(250));
  RecordingSession r({"", ""});
  startUp(r.session);
  ASSERT_EQ(r.questions(), 2u);
  EXPECT_EQ(cells(r.row(20, 1), 20, 15), "LOADING DJ.PRN ");
  // The counter's own text is 13 cells, the number's trailing space included; the fourteenth
  // checks that no further digit stands behind it.
  EXPECT_EQ(cells(r.row(11, 1), 32, 14), "DATA NO: 250  ");
  // Numbers print with a space on each side, and the words around them bring their own, hence the
  // double spaces.
  EXPECT_EQ(r.row(23, 1), pad80("there are  250  days data."));
  EXPECT_EQ(r.row(24, 1), pad80("How many days back to use?(<ENTER>== ALL):? "));
  // The prompt fills 44 columns, its last space included, so typing starts at column 45.
  EXPECT_EQ(r.presenter.cursors[1], std::make_pair(24, 45));
  // An empty answer keeps every day; start-up ends on a clear text screen.
  EXPECT_EQ(r.session.days.dayCount, 250);
  EXPECT_EQ(r.session.days.dataFileName, "DJ.PRN");
  EXPECT_EQ(r.row(1), pad80(""));
  EXPECT_EQ(r.screen.model().mode, ScreenMode::Text);
}

TEST(StartUp, AShorterNameIsTakenAsTypedOverTheDefault) {
  TempDir dir(/*enter=*/true);
  writeBytes("DJ.PRN", sampleDataFile(250));
  writeBytes("AB", sampleDataFile(3));
  RecordingSession r({"AB", ""});
  startUp(r.session);
  EXPECT_EQ(r.session.days.dataFileName, "AB");
  EXPECT_EQ(r.session.days.dayCount, 3);
  // Typing AB covers only the D and J, and the rest of the default stays on the screen. The name
  // comes from the typed characters, not from the row, so AB is the file that is loaded.
  EXPECT_EQ(cells(r.row(10, 1), 20, 35), "DATA FILE NAME TO RETRIEVE:? AB.PRN");
  EXPECT_EQ(cells(r.row(20, 1), 20, 10), "LOADING AB");
}

TEST(StartUp, ADaysBackAnswerNarrowsTheTable) {
  TempDir dir(/*enter=*/true);
  writeBytes("DJ.PRN", sampleDataFile(250));
  RecordingSession r({"", "100"});
  startUp(r.session);
  EXPECT_EQ(r.session.days.dayCount, 100);
  EXPECT_EQ(r.session.days.fileDayCount, 250);
  // Of 250 days the last 100 are kept, so row 1 holds day 250 - 100 + 1 = 151.
  EXPECT_TRUE(sameStoredFields(r.session.days[1], sampleDay(151)));
  // Row 0 holds the day just before the window and is not part of dayCount.
  EXPECT_TRUE(sameStoredFields(r.session.days[0], sampleDay(150)));
}

TEST(StartUp, ALongerHistoryIsToldAndItsLast500DaysAreUsed) {
  TempDir dir(/*enter=*/true);
  writeBytes("DJ.PRN", sampleDataFile(600));
  RecordingSession r({"", ""});
  startUp(r.session);
  // The counter runs over every day in the file, while the day count line further down tells only
  // the 500 that are kept.
  EXPECT_EQ(cells(r.row(11, 1), 32, 14), "DATA NO: 600  ");
  EXPECT_EQ(r.row(21, 1), pad80("                   the file holds 600 days; the last 500 are used."));
  EXPECT_EQ(r.row(22, 1), pad80("to chart earlier days: quorvante-tool import --to YYYY-MM-DD IN.PRN OUT.PRN"))
      << "the way to an earlier stretch, over the file question's instruction";
  EXPECT_EQ(r.row(23, 1), pad80("there are  500  days data."));
  EXPECT_EQ(r.session.days.dayCount, 500);
  // With 600 days in the file, the first 100 drop out and row 1 holds day 101.
  EXPECT_TRUE(sameStoredFields(r.session.days[1], sampleDay(101)));
}

TEST(StartUp, AMissingOrShortFileEndsTheProgram) {
  TempDir dir(/*enter=*/true);
  writeBytes("EMPTY.PRN", "");
  // This day stops after two of its six numbers, so the end mark comes in the middle of a day.
  writeBytes("SHORT.PRN", " 860105 \r\n 250.5 \r\n\x1A");
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"", "File not found"},  // the default DJ.PRN is not there
      {"NOFILE", "File not found"},
      {"EMPTY.PRN", "Input past end"},
      {"SHORT.PRN", "Input past end"},
  };
  for (const Case& c : cases) {
    // One answer is enough, because each of these files ends the program before the days-back
    // question.
    RecordingSession r({c.name});
    EXPECT_EQ(endMessage(r), c.message) << c.name;
  }
}

TEST(StartUp, ACommaInTheNameIsRedoneOnTheLineBelow) {
  TempDir dir(/*enter=*/true);
  writeBytes("DJ.PRN", sampleDataFile(2));
  // The refused name costs a question of its own: "A,B" is asked again, the first empty answer
  // then takes the default file, and the second keeps all days. Index 1 is thus the repeated file
  // question.
  RecordingSession r({"A,B", "", ""});
  startUp(r.session);
  ASSERT_EQ(r.questions(), 3u);
  EXPECT_EQ(cells(r.row(11, 1), 1, 16), "?Redo from start");
  // The repeated question starts at column 1 without showing the default, yet an empty answer
  // still means DJ.PRN.
  EXPECT_EQ(cells(r.row(12, 1), 1, 29), "DATA FILE NAME TO RETRIEVE:? ");
  EXPECT_EQ(r.session.days.dataFileName, "DJ.PRN");
  EXPECT_EQ(r.session.days.dayCount, 2);
}

}  // namespace
}  // namespace qv
