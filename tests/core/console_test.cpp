// Question dialogues on the screen: prompt and "? ", the line end after the
// answer, "?Redo from start" and "Overflow", staying on the line, number items.
#include "core/console.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_keys.h"

namespace qv {
namespace {

using test::Harness;

// Row text without its trailing blanks.
std::string trimmed(const Harness& h, int row) {
  std::string r = h.row(row);
  r.erase(r.find_last_not_of(' ') + 1);
  return r;
}

TEST(ConsoleAsk, RejectedNumberAsksAgainOnTheNextLine) {
  Harness h({"12abc", "  12  "});
  EXPECT_EQ(h.console.askNumber("NEW HIGH?"), 12.0f);
  EXPECT_EQ(trimmed(h, 1), "NEW HIGH?? 12abc");
  EXPECT_EQ(trimmed(h, 2), "?Redo from start");
  EXPECT_EQ(trimmed(h, 3), "NEW HIGH??   12");
  EXPECT_EQ(h.screen.cursorRow(), 4);
  EXPECT_EQ(h.screen.cursorColumn(), 1);
  EXPECT_EQ(h.keys.pending(), 0u);
}

TEST(ConsoleAsk, OverflowThenRedo) {
  Harness h({"1E39", "-1E4"});
  EXPECT_EQ(h.console.askNumber("N"), -10000.0f);
  EXPECT_EQ(trimmed(h, 1), "N? 1E39");
  EXPECT_EQ(trimmed(h, 2), "Overflow");
  EXPECT_EQ(trimmed(h, 3), "?Redo from start");
  EXPECT_EQ(trimmed(h, 4), "N? -1E4");
  EXPECT_EQ(h.screen.cursorRow(), 5);
}

TEST(ConsoleAsk, EmptyAnswersAreZeroAndEmptyText) {
  Harness h({"", ""});
  EXPECT_EQ(h.console.askNumber("DAYS"), 0.0f);
  EXPECT_EQ(h.console.askText("FILE"), "");
  EXPECT_EQ(trimmed(h, 1), "DAYS?");
  EXPECT_EQ(trimmed(h, 2), "FILE?");
  EXPECT_EQ(h.screen.cursorRow(), 3);
}

TEST(ConsoleAsk, TextWithCommaIsRejectedUnlessQuoted) {
  Harness h({"A,B", "\"A,B\""});
  EXPECT_EQ(h.console.askText("NAME"), "A,B");
  EXPECT_EQ(trimmed(h, 1), "NAME? A,B");
  EXPECT_EQ(trimmed(h, 2), "?Redo from start");
  EXPECT_EQ(trimmed(h, 3), "NAME? \"A,B\"");
}

TEST(ConsoleAsk, StayOnLineLeavesTheCursorAfterTheAnswer) {
  Harness h({"y"});
  h.console.printAt(25, 60);
  EXPECT_EQ(h.console.askText("SAVE?(Y/N)", true), "y");
  EXPECT_EQ(trimmed(h, 25), std::string(59, ' ') + "SAVE?(Y/N)? y");
  EXPECT_EQ(h.screen.cursorRow(), 25);
  EXPECT_EQ(h.screen.cursorColumn(), 73);
  EXPECT_EQ(trimmed(h, 24), "");  // nothing scrolled
}

// On a rejected answer that stayed on the line, the message does not fit
// after it, so it starts a line of its own; row 25 scrolls rows 1..24.
TEST(ConsoleAsk, RedoAfterStayingOnTheBottomRow) {
  Harness h({"A,B", "N"});
  h.console.printAt(25, 60);
  EXPECT_EQ(h.console.askText("SAVE?(Y/N)", true), "N");
  EXPECT_EQ(trimmed(h, 23), "?Redo from start");
  EXPECT_EQ(trimmed(h, 24), "SAVE?(Y/N)? N");
  EXPECT_EQ(trimmed(h, 25), std::string(59, ' ') + "SAVE?(Y/N)? A,B");
  EXPECT_EQ(h.screen.cursorRow(), 24);
  EXPECT_EQ(h.screen.cursorColumn(), 14);
}

// The prompt and its "? " are one item: when they do not fit the rest of the
// row, both start on the next row.
TEST(ConsoleAsk, PromptThatDoesNotFitMovesWhole) {
  Harness h({"5"});
  h.console.printAt(3, 71);
  EXPECT_EQ(h.console.askNumber("NEW HIGH?"), 5.0f);  // 11 characters, 10 columns left
  EXPECT_EQ(trimmed(h, 3), "");
  EXPECT_EQ(trimmed(h, 4), "NEW HIGH?? 5");
}

TEST(ConsoleAsk, EndOfInputEndsTheQuestion) {
  Harness h({"x"});
  EXPECT_THROW(h.console.askNumber("N"), ProgramEnd);
}

TEST(ConsolePrint, NumberItemCountsItsTrailingSpace) {
  Harness h;
  h.console.printAt(1, 74);        // 7 columns left
  h.console.printNumber(86010.0f); // " 86010 " fits exactly and ends the line at column 80
  EXPECT_EQ(h.row(1).substr(73), " 86010 ");
  EXPECT_EQ(h.screen.cursorRow(), 2);
  h.console.printAt(5, 74);
  h.console.printNumber(860105.0f);  // " 860105 " is 8: starts on the next row
  EXPECT_EQ(trimmed(h, 5), "");
  EXPECT_EQ(trimmed(h, 6), " 860105");
  h.console.printNumber(-0.01f);
  EXPECT_EQ(trimmed(h, 6), " 860105 -.01");
}

}  // namespace
}  // namespace qv
