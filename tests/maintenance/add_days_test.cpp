// Adding days: the resulting data file byte for byte for each way through
// the dialogue, the entry screen's lines, and a full disk.
#include "maintenance/add_days.h"

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/day_files.h"
#include "support/maintenance_session.h"

namespace qv {
namespace {

using test::answersFor;
using test::cells;
using test::MaintenanceSession;
using test::sameStoredFields;
using test::sampleDataFile;
using test::sampleDay;
using test::readBytes;
using test::sampleDayLines;
using test::operator+;
using Answers = std::vector<std::string>;

// The six typed answers of one day, date to declines. The O.K. answer and the one for another day
// are appended by each case, so a case can stop or repeat at either question.
Answers day(int i) { return answersFor(sampleDay(i)); }

// Screen rows are compared at their full 80 columns, so text left over from a longer earlier line
// fails the comparison too.
std::string pad80(std::string s) {
  s.resize(80, ' ');
  return s;
}

// Each case runs the dialogue on its own copy of a file, then checks three things that could drift
// apart: the bytes on disk, the row count in memory, and the last row against a fresh load of the
// expected bytes.
TEST(AddDays, AppendsTheDaysEnteredAfterTheFilesLastDay) {
  struct Case {
    const char* what;
    std::string file;
    // Passed to applyDaysBackWindow before the first visit. With 100 on a 300-day file the table
    // starts at 100 rows while the file keeps all 300 days.
    float window;
    // How many times addDays is called on the same session. The answers of all visits sit in one
    // queue, so the second visit goes on from the table and file the first one left.
    int visits;
    Answers answers;
    std::string expectedFile;
    // Rows in the table, not days in the file: two days added to a window of 100 give 102 here,
    // although the file then holds 302.
    int expectedDayCount;
  };
  // The two answers after a day are O.K. and another day. At O.K. just "n" or "N" rejects; an
  // empty answer, "no" and "YES" accept. At another day "Y" or "y" goes on, while an empty answer,
  // "N" and "yes" end the entry. Day 99 is typed only to be rejected, so its values must show up
  // nowhere in the expected file.
  const Case cases[] = {
      {"one day", sampleDataFile(2), 0, 1, day(3) + Answers{"", ""}, sampleDataFile(3), 3},
      {"two days in one visit", sampleDataFile(2), 0, 1, day(3) + Answers{"", "Y"} + day(4) + Answers{"", ""},
       sampleDataFile(4), 4},
      {"another day with y", sampleDataFile(2), 0, 1, day(3) + Answers{"", "y"} + day(4) + Answers{"", "N"},
       sampleDataFile(4), 4},
      {"two visits", sampleDataFile(2), 0, 2, day(3) + Answers{"", ""} + day(4) + Answers{"", ""},
       sampleDataFile(4), 4},
      {"n asks the same day again", sampleDataFile(2), 0, 1, day(99) + Answers{"n"} + day(3) + Answers{"", ""},
       sampleDataFile(3), 3},
      {"N asks the same day again", sampleDataFile(2), 0, 1, day(99) + Answers{"N"} + day(3) + Answers{"Y", ""},
       sampleDataFile(3), 3},
      {"no and YES accept the day", sampleDataFile(2), 0, 1, day(3) + Answers{"no", "Y"} + day(4) + Answers{"YES", ""},
       sampleDataFile(4), 4},
      {"yes ends the entry", sampleDataFile(2), 0, 1, day(3) + Answers{"", "yes"}, sampleDataFile(3), 3},
      {"file without the mark", sampleDayLines(1, 2), 0, 1, day(3) + Answers{"", ""}, sampleDataFile(3), 3},
      {"filler after the mark", sampleDataFile(2) + std::string(40, '\x1A'), 0, 1, day(3) + Answers{"", ""},
       sampleDataFile(3), 3},
      {"days-back window 100 of 300", sampleDataFile(300), 100, 1, day(301) + Answers{"", "Y"} + day(302) + Answers{"", ""},
       sampleDataFile(302), 102},
      {"600-day file", sampleDataFile(600), 0, 1, day(601) + Answers{"", "Y"} + day(602) + Answers{"", ""},
       sampleDataFile(602), 500},
      // Nothing but the new lines, even where the data end inside a field;
      // only a day starting with "-" would join it and gets a line end first.
      {"data ending inside a field", sampleDayLines(1, 1) + " 800002 1 2 3 4 5", 0, 1, day(3) + Answers{"", ""},
       sampleDayLines(1, 1) + " 800002 1 2 3 4 5" + sampleDataFile(3).substr(sampleDayLines(1, 2).size()), 3},
      {"negative date after data ending inside a field", sampleDayLines(1, 1) + " 800002 1 2 3 4 5", 0, 1,
       Answers{"-3", "1", "2", "3", "4", "5", "", ""},
       sampleDayLines(1, 1) + " 800002 1 2 3 4 5\r\n" + test::dayLines(storedDay(-3, 1, 2, 3, 4, 5)) + "\x1A", 3},
  };
  for (const Case& c : cases) {
    MaintenanceSession m(c.file, c.answers);
    // The window comes before the entry, so the table no longer holds the file's first days when
    // the new ones are saved. A save built from the table alone would lose days 1 to 200 of the
    // 300.
    applyDaysBackWindow(m.s, c.window);
    for (int v = 0; v < c.visits; ++v) addDays(m.s);
    EXPECT_EQ(m.fileBytes(), c.expectedFile) << c.what;
    EXPECT_EQ(m.s.days.dayCount, c.expectedDayCount) << c.what;
    // A leftover answer means the dialogue ended early, which the file comparison alone would not
    // explain.
    EXPECT_EQ(m.r.keys.pending(), 0u) << c.what << ": every answer was asked for";
    // The table's last row is the file's last day.
    test::Harness fresh;
    // The fresh session gets no window, so the same day can stand in different rows: 102 in the
    // windowed table, 302 in the fresh one. That is why each side is indexed by its own dayCount.
    loadDataFile(fresh.session, c.expectedFile, {});
    EXPECT_TRUE(sameStoredFields(m.s.days[m.s.days.dayCount], fresh.session.days[fresh.session.days.dayCount])) << c.what;
  }
}

// A 600-day file fills rows 1 to 500 with days 101 to 600. Adding day 601 moves each row down by
// one: day 101 goes to row 0, day 102 to row 1, and the new day takes row 500. The file's own
// count still grows to 601.
TEST(AddDays, AFullTableDropsItsOldestRowAndKeepsTheNewDaysInOrder) {
  MaintenanceSession m(sampleDataFile(600), day(601) + Answers{"", ""});
  addDays(m.s);
  const DayTable& t = m.s.days;
  EXPECT_EQ(t.dayCount, 500);
  EXPECT_EQ(t.fileDayCount, 601);
  EXPECT_TRUE(sameStoredFields(t[0], sampleDay(101)));
  EXPECT_TRUE(sameStoredFields(t[1], sampleDay(102)));
  EXPECT_TRUE(sameStoredFields(t[500], sampleDay(601)));
  // The number shown is the row the day will take, so a full table says 500, not 501.
  EXPECT_EQ(cells(m.r.row(2, 0), 1, 27), " ADDING DATA FOR DAY # 500 ");
}

// The second argument of row is a question counted from 0, and the row is read as it stood when
// that question was asked. A day takes eight questions, so 8 is the date prompt of the second day.
TEST(AddDays, TheEntryScreenTellsTheDayAndTheFileState) {
  MaintenanceSession m(sampleDataFile(2), day(3) + Answers{"", "Y"} + day(4) + Answers{"", ""});
  addDays(m.s);
  // The first day: the file and the table hold the same days.
  EXPECT_EQ(m.r.row(1, 0), pad80("ADD DATA:-1 "));
  EXPECT_EQ(m.r.row(2, 0), pad80(" ADDING DATA FOR DAY # 3 "));
  EXPECT_EQ(m.r.row(3, 0), pad80(" LAST FILE DATE IS  800002 "));
  const char* prompts[] = {"THIS DATE:(IE: 860105):? ", "HIGH PRICE:? ", "LOW PRICE:? ", "CLOSE PRICE:? ",
                           "ADVANCES:? ", "DECLINES:? ", "O.K.? (Y/N)? ", "ENTER ANOTHER DAY'S DATA? (Y/N):? "};
  // Question q stands on row 4 + q, below the three header lines.
  for (int q = 0; q < 8; ++q) EXPECT_EQ(m.r.row(4 + q, q), pad80(prompts[q])) << q;
  // The second day: the table holds one day more than the file, the last
  // date is the one just entered.
  EXPECT_EQ(m.r.row(1, 8), pad80("ADD DATA: 0 "));
  EXPECT_EQ(m.r.row(2, 8), pad80(" ADDING DATA FOR DAY # 4 "));
  EXPECT_EQ(m.r.row(3, 8), pad80(" LAST FILE DATE IS  800003 "));
  EXPECT_EQ(m.r.row(1), pad80("")) << "the screen is cleared for the menu";
}

TEST(AddDays, NoAtTheConfirmationAsksTheSixQuestionsAgainBelow) {
  MaintenanceSession m(sampleDataFile(2), day(99) + Answers{"n"} + day(3) + Answers{"", ""});
  addDays(m.s);
  // Six values and a rejected O.K., then six values, O.K. and another day: 7 + 8 = 15.
  ASSERT_EQ(m.r.questions(), 15u);
  // Question 7 is the repeated date prompt. The first round used rows 4 to 10 and the screen is
  // not cleared, so it lands on row 11.
  EXPECT_EQ(m.r.row(11, 7), pad80("THIS DATE:(IE: 860105):? "));
  EXPECT_EQ(m.r.row(2, 7), pad80(" ADDING DATA FOR DAY # 3 ")) << "same day number";
  EXPECT_TRUE(sameStoredFields(m.s.days[2], sampleDay(2))) << "the previous last day is untouched";
  EXPECT_TRUE(sameStoredFields(m.s.days[3], sampleDay(3)));
}

// The new day is numbered by the table, 100 + 1, while the last date still comes from the file's
// day 300.
TEST(AddDays, AWindowShowsTheTableDiffersFromTheFile) {
  MaintenanceSession m(sampleDataFile(300), day(301) + Answers{"", ""});
  applyDaysBackWindow(m.s, 100.0f);
  addDays(m.s);
  EXPECT_EQ(m.r.row(1, 0), pad80("ADD DATA: 0 "));
  EXPECT_EQ(m.r.row(2, 0), pad80(" ADDING DATA FOR DAY # 101 "));
  EXPECT_EQ(m.r.row(3, 0), pad80(" LAST FILE DATE IS  800300 "));
}

TEST(AddDays, ADiskFullEndsTheProgramLeavesTheOldFileWholeAndKeepsTheTypedDays) {
  MaintenanceSession m(sampleDataFile(300), day(301) + Answers{"", "y"} + day(302) + Answers{"", ""});
  const std::string old = m.fileBytes();
  // The limit equals the old size, so a file longer by two days cannot be written, but the short
  // file with just those days can. The child process keeps the limit away from the other tests;
  // its memory is gone afterwards, so the checks below look at the disk.
  auto outcome = test::runInChild([&] { test::limitFileSize(old.size()); }, [&] { addDays(m.s); });
  EXPECT_FALSE(outcome.crashed);
  EXPECT_EQ(outcome.message, "Disk full");
  EXPECT_EQ(m.fileBytes(), old);
  // Both typed days must be there, the first as well as the one typed last, followed by the end
  // mark.
  EXPECT_EQ(readBytes(m.dir.file("DJ.PRN.unsaved")), sampleDayLines(301, 302) + "\x1A");
  EXPECT_EQ(m.dir.entryCount(), 2u) << "the data file and the one that keeps the days; no temporary";
}

}  // namespace
}  // namespace qv
