// Changing a day: the resulting data file byte for byte (the table's days
// as the writer writes them, the file's other days as they were), the
// echoes of the dialogue, day numbers that name no day, and a full disk.
#include "maintenance/change_day.h"

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/day_files.h"
#include "support/maintenance_session.h"

namespace qv {
namespace {

using test::dayLines;
using test::MaintenanceSession;
using test::readBytes;
using test::sampleDataFile;
using test::sampleDay;
using test::sampleDayLines;
using Answers = std::vector<std::string>;

std::string pad80(std::string s) {
  s.resize(80, ' ');
  return s;
}

// The dialogue asks for no date, so the changed day keeps the date of sample day i.
DayRow changed(int i, float high, float low, float close, float advances, float declines) {
  return storedDay(sampleDay(i).date, high, low, close, advances, declines);
}

// File days 1..n with day `at` replaced.
std::string fileWith(int n, int at, const DayRow& day) {
  // When the first or last day is replaced, one of the ranges is empty, as in 1 to 0 or 4 to 3,
  // and must add no lines.
  return sampleDayLines(1, at - 1) + dayLines(day) + sampleDayLines(at + 1, n) + "\x1A";
}

// Each case changes one day and compares the whole file, so a shifted, lost or reformatted
// neighbour fails as surely as a wrong value.
TEST(ChangeDay, WritesTheTablesDaysAgainAndKeepsTheDaysOutsideIt) {
  // A file in other forms than the writer's: the whole file is written anew.
  const std::string odd = "800001,251.12345,+245.5,2.4975E2,+700,596\r\n" + sampleDayLines(2, 2) + " 800003 1 2 3 4 5";
  // Day 1 gets the typed values. Day 3 is not edited, yet it gains the writer's number format, a
  // line end and the end mark, because all three days are in the table.
  const std::string oddRewritten = dayLines(storedDay(800001, 1, 2, 3, 4, 5)) + sampleDayLines(2, 2) +
                                   dayLines(storedDay(800003, 1, 2, 3, 4, 5)) + "\x1A";
  struct Case {
    const char* what;
    std::string file;
    float window;
    Answers answers;
    // The table row the accepted answer names, which need not be the file day. Row 1 of a 100-day
    // window on 300 days is file day 300 - 100 + 1 = 201, and row 1 of a 600-day file is day 101.
    int row;
    std::string expectedFile;
  };
  // The first answer is the day number, rounded to a row: 250.4 gives 250 and 2.6 gives 3. With
  // three days, 3.5 rounds past the last row and is asked again, like 0, -1 and the numbers too
  // large for the table. The five values follow the first number that is accepted.
  const Case cases[] = {
      {"day 250.4 is row 250", sampleDataFile(250), 0, {"250.4", "1", "2", "3", "4", "5"}, 250,
       fileWith(250, 250, changed(250, 1, 2, 3, 4, 5))},
      {"an empty new high stores 0", sampleDataFile(3), 0, {"2", "", "2", "3", "4", "5"}, 2,
       fileWith(3, 2, changed(2, 0, 2, 3, 4, 5))},
      {"the first day", sampleDataFile(3), 0, {"1", "9", "8", "8.5", "10", "20"}, 1,
       fileWith(3, 1, changed(1, 9, 8, 8.5f, 10, 20))},
      {"a file in other forms", odd, 0, {"1", "1", "2", "3", "4", "5"}, 1, oddRewritten},
      {"days-back window 100 of 300", sampleDataFile(300), 100, {"1", "1", "2", "3", "4", "5"}, 1,
       fileWith(300, 201, changed(201, 1, 2, 3, 4, 5))},
      {"window, last row", sampleDataFile(300), 100, {"100", "1", "2", "3", "4", "5"}, 100,
       fileWith(300, 300, changed(300, 1, 2, 3, 4, 5))},
      {"600-day file, row 1", sampleDataFile(600), 0, {"1", "1", "2", "3", "4", "5"}, 1,
       fileWith(600, 101, changed(101, 1, 2, 3, 4, 5))},
      {"600-day file, row 500", sampleDataFile(600), 0, {"500", "1", "2", "3", "4", "5"}, 500,
       fileWith(600, 600, changed(600, 1, 2, 3, 4, 5))},
      {"numbers naming no day are asked again", sampleDataFile(3), 0,
       {"0", "-1", "3.5", "501", "40000", "1E30", "2.6", "1", "2", "3", "4", "5"}, 3,
       fileWith(3, 3, changed(3, 1, 2, 3, 4, 5))},
  };
  for (const Case& c : cases) {
    MaintenanceSession m(c.file, c.answers);
    applyDaysBackWindow(m.s, c.window);
    // Taken after the window and before the change: editing a day must neither add nor drop rows,
    // in the table or in the file's count.
    const int dayCount = m.s.days.dayCount;
    const int fileDayCount = m.s.days.fileDayCount;
    changeDay(m.s);
    EXPECT_EQ(m.fileBytes(), c.expectedFile) << c.what;
    EXPECT_EQ(m.r.keys.pending(), 0u) << c.what;
    EXPECT_EQ(m.s.days.dayCount, dayCount) << c.what;
    EXPECT_EQ(m.s.days.fileDayCount, fileDayCount) << c.what;
    // The table row holds the new values with its derived fields.
    const DayRow& r = m.s.days[c.row];
    // Both fields depend on two inputs each, so they must be computed from the new values and not
    // left from the old day.
    EXPECT_EQ(r.midPrice, (r.high + r.low) * 0.5f) << c.what;
    EXPECT_EQ(r.totalIssues, r.advances + r.declines) << c.what;
    test::Harness fresh;
    loadDataFile(fresh.session, c.expectedFile, {});
    // The same window is applied here, so that c.row names the same day in both tables.
    applyDaysBackWindow(fresh.session, c.window);
    EXPECT_TRUE(test::sameStoredFields(r, fresh.session.days[c.row])) << c.what;
  }
}

// All rows are read at question 5, the last one, when the whole dialogue is still on screen. The
// day number is echoed as typed, 250.4, although row 250 is used. The declines prompt is still
// empty because its answer has not been typed yet.
TEST(ChangeDay, EchoesTheDayAndEachStoredValue) {
  MaintenanceSession m(sampleDataFile(250), {"250.4", "1", "2", "3", "4", "5"});
  changeDay(m.s);
  ASSERT_EQ(m.r.questions(), 6u);
  EXPECT_EQ(m.r.row(1, 0), pad80("change a DAy:"));
  EXPECT_EQ(m.r.row(2, 0), pad80(" LAST FILE DATE IS  800250  ,NUMBER IS: 250 "));
  EXPECT_EQ(m.r.row(3, 0), pad80("WHICH DAY NO. TO CHANGE? :? "));
  const std::vector<std::string> expected = {
      "DAY NO. 250.4  IS  800250 ",
      "HIGH IS  1062.5 ",
      "NEW HIGH?? 1",
      "LOW IS  1052.5 ",
      "NEW LOW?? 2",
      "CLOSE IS  1058 ",
      "NEW CLOSE?? 3",
      "ADVANCES  950 ",
      "NEW ADVANCES :? 4",
      "DECLINES  650 ",
      "NEW DECLINES :? ",
  };
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(m.r.row(4 + static_cast<int>(i), 5), pad80(expected[i])) << i;
}

// An empty answer stores 0 and does not keep the old value. The middle price becomes (0 + 20) / 2
// = 10, and the total issues 0 + 7 = 7.
TEST(ChangeDay, ChangingTheHighOrTheAdvancesChangesTheDerivedFields) {
  MaintenanceSession m(sampleDataFile(3), {"2", "", "20", "30", "", "7"});
  changeDay(m.s);
  EXPECT_EQ(m.s.days[2].high, 0.0f);
  EXPECT_EQ(m.s.days[2].midPrice, 10.0f);
  EXPECT_EQ(m.s.days[2].totalIssues, 7.0f);
}

TEST(ChangeDay, ADiskFullEndsTheProgramLeavesTheOldFileWholeAndKeepsTheTypedDay) {
  MaintenanceSession m(sampleDataFile(250), {"7", "1", "2", "3", "4", "5"});
  const std::string old = m.fileBytes();
  // Half the old size stops the rewrite of 250 days partway but leaves room for the file with the
  // one typed day. The limit is set in a child process, so the checks below read the results from
  // disk.
  auto outcome = test::runInChild([&] { test::limitFileSize(old.size() / 2); }, [&] { changeDay(m.s); });
  EXPECT_FALSE(outcome.crashed);
  EXPECT_EQ(outcome.message, "Disk full");
  EXPECT_EQ(m.fileBytes(), old);
  // The kept line carries the date of day 7, though no date was typed, so the saved change can
  // still be matched to its day.
  const DayRow typed = storedDay(sampleDay(7).date, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f);
  EXPECT_EQ(readBytes(m.dir.file("DJ.PRN.unsaved")), dayLines(typed) + "\x1A");
  EXPECT_EQ(m.dir.entryCount(), 2u);
}

}  // namespace
}  // namespace qv
