// Appending and rewriting the data file: the expected bytes, days outside
// the table kept byte for byte, histories longer than the table, and a full
// disk leaving the old file whole.
#include <gtest/gtest.h>

#include "core/data_file.h"
#include "support/child_process.h"
#include "support/day_files.h"
#include "support/scripted_keys.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::dayLines;
using test::readBytes;
using test::sameStoredFields;
using test::sampleDataFile;
using test::sampleDay;
using test::sampleDayLines;
using test::writeBytes;

// A session whose data file `bytes` lives in a scratch directory and is loaded.
struct FileSession {
  explicit FileSession(const std::string& bytes) {
    s.days.dataFileName = dir.file("DJ.PRN");
    writeBytes(s.days.dataFileName, bytes);
    loadDataFile(s, bytes, {});
  }
  std::string fileBytes() const { return readBytes(s.days.dataFileName); }
  test::TempDir dir;
  test::Harness h;
  Session& s = h.session;
};

// Loads `bytes` into a fresh table, as the next start of the program would.
DayTable reload(const std::string& bytes) {
  test::Harness h;
  loadDataFile(h.session, bytes, {});
  return h.session.days;
}

void addRow(Session& s, const DayRow& day) { s.days[makeRowForNewDay(s)] = day; }

TEST(AppendDaysToFile, GoesWhereTheDataEndWithExactlyOneMark) {
  const std::string data = sampleDayLines(1, 2);
  const std::string expected = data + dayLines(sampleDay(3)) + dayLines(sampleDay(4)) + "\x1A";
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"last byte is the mark", data + "\x1A"},
      {"no mark", data},
      {"filler after the mark", data + "\x1A" + std::string(90, '\x1A') + "old junk"},
  };
  for (const Case& c : cases) {
    FileSession f(c.file);
    addRow(f.s, sampleDay(3));
    addRow(f.s, sampleDay(4));
    appendDaysToFile(f.s, firstUnsavedRow(f.s), f.s.days.dayCount);
    EXPECT_EQ(f.fileBytes(), expected) << c.what;
    EXPECT_EQ(f.s.days.fileDayCount, 4) << c.what;
    EXPECT_EQ(firstUnsavedRow(f.s), 5) << c.what;
  }
}

TEST(AppendDaysToFile, AFileEndingInsideItsLastFieldStillReadsBack) {
  // The last field runs to the end of the file; a day whose text starts with
  // "-" must not be read as part of it.
  FileSession f("860105,250.5,245.25,249.75,812,596");
  DayRow negative = sampleDay(2);
  negative.date = -1.0f;
  addRow(f.s, negative);
  appendDaysToFile(f.s, 2, 2);
  DayTable back = reload(f.fileBytes());
  ASSERT_EQ(back.dayCount, 2);
  EXPECT_EQ(back[1].declines, 596.0f);
  EXPECT_TRUE(sameStoredFields(back[2], negative));

  // The line end put between belongs to the old last day: rewriting that day
  // replaces it rather than leaving a blank line.
  f.s.days[1].high = 251.0f;
  rewriteDataFile(f.s, 1);
  back = reload(f.fileBytes());
  ASSERT_EQ(back.dayCount, 2);
  EXPECT_EQ(back[1].high, 251.0f);
  EXPECT_TRUE(sameStoredFields(back[2], negative));
}

TEST(RewriteDataFile, ChangesOnlyThatDayAndKeepsEveryOtherByte) {
  // Days in three different layouts; only the changed one is written anew.
  const std::string day1 = "800001,1000.25,990.25,995.75,701,899\r\n";
  const std::string day2 = dayLines(sampleDay(2));
  const std::string day3 = " 800003  1000.75 990.75 996.25 703 897 ";
  FileSession f(day1 + day2 + day3 + "\x1A");
  f.s.days[3].close = 1234.5f;
  rewriteDataFile(f.s, 3);
  DayRow changed = sampleDay(3);
  changed.close = 1234.5f;
  EXPECT_EQ(f.fileBytes(), day1 + day2 + dayLines(changed) + "\x1A");

  f.s.days[1].low = 0.0f;
  rewriteDataFile(f.s, 1);
  DayRow first = sampleDay(1);
  first.low = 0.0f;
  EXPECT_EQ(f.fileBytes(), dayLines(first) + day2 + dayLines(changed) + "\x1A");
}

TEST(RewriteDataFile, InAWindowChangesTheDayShownAndKeepsTheDaysBefore) {
  const std::string file = sampleDataFile(300);
  FileSession f(file);
  applyDaysBackWindow(f.s, 100.0f);
  f.s.days[1].high = 5.0f;  // file day 201
  rewriteDataFile(f.s, 1);
  DayRow changed = sampleDay(201);
  changed.high = 5.0f;
  EXPECT_EQ(f.fileBytes(), sampleDayLines(1, 200) + dayLines(changed) + sampleDayLines(202, 300) + "\x1A");
  EXPECT_EQ(f.s.days.fileDayCount, 300);
}

TEST(AppendDaysToFile, InAWindowGoesAfterTheFilesLastDay) {
  FileSession f(sampleDataFile(300));
  applyDaysBackWindow(f.s, 100.0f);
  EXPECT_EQ(firstUnsavedRow(f.s), 101);
  addRow(f.s, sampleDay(301));
  EXPECT_EQ(f.s.days.dayCount, 101);
  appendDaysToFile(f.s, firstUnsavedRow(f.s), f.s.days.dayCount);
  EXPECT_EQ(f.fileBytes(), sampleDataFile(301));
  EXPECT_EQ(f.s.days.fileDayCount, 301);
}

TEST(MakeRowForNewDay, AFullTableDropsItsOldestRowAndTheFileKeepsEveryDay) {
  FileSession f(sampleDataFile(600));
  EXPECT_EQ(makeRowForNewDay(f.s), 500);
  f.s.days[500] = sampleDay(601);
  EXPECT_EQ(f.s.days.dayCount, 500);
  EXPECT_TRUE(sameStoredFields(f.s.days[0], sampleDay(101)));
  EXPECT_TRUE(sameStoredFields(f.s.days[1], sampleDay(102)));
  EXPECT_TRUE(sameStoredFields(f.s.days[499], sampleDay(600)));
  EXPECT_EQ(firstUnsavedRow(f.s), 500);
  appendDaysToFile(f.s, firstUnsavedRow(f.s), f.s.days.dayCount);
  EXPECT_EQ(f.fileBytes(), sampleDataFile(601));
  EXPECT_EQ(f.s.days.fileDayCount, 601);

  f.s.days[1].declines = 1.0f;  // file day 102
  rewriteDataFile(f.s, 1);
  DayRow changed = sampleDay(102);
  changed.declines = 1.0f;
  EXPECT_EQ(f.fileBytes(), sampleDayLines(1, 101) + dayLines(changed) + sampleDayLines(103, 601) + "\x1A");
}

TEST(MakeRowForNewDay, ADayNotYetSavedIsWrittenBeforeItLeavesTheTable) {
  FileSession f(sampleDataFile(1));
  for (int day = 2; day <= 500; ++day) addRow(f.s, sampleDay(day));
  EXPECT_EQ(f.fileBytes(), sampleDataFile(1)) << "nothing is written while the table has room";
  addRow(f.s, sampleDay(501));
  addRow(f.s, sampleDay(502));
  // Day 2 was about to leave the table unsaved, so the waiting days 2..501 went first.
  EXPECT_EQ(f.fileBytes(), sampleDataFile(501));
  appendDaysToFile(f.s, firstUnsavedRow(f.s), f.s.days.dayCount);
  EXPECT_EQ(f.fileBytes(), sampleDataFile(502));
}

TEST(AppendDaysToFile, ADiskFullLeavesTheOldFileWhole) {
  FileSession f(sampleDataFile(300));
  const std::string old = f.fileBytes();
  addRow(f.s, sampleDay(301));
  auto outcome = test::runInChild([&] { test::limitFileSize(old.size() + 10); },
                                  [&] { appendDaysToFile(f.s, 301, 301); });
  EXPECT_FALSE(outcome.crashed);
  EXPECT_EQ(outcome.message, "Disk full");
  EXPECT_EQ(f.fileBytes(), old);
  // The day that did not reach the file is kept beside it; no temporary is left.
  EXPECT_EQ(readBytes(f.dir.file("DJ.PRN.unsaved")), dayLines(sampleDay(301)) + "\x1A");
  EXPECT_EQ(f.dir.entryCount(), 2u);

  outcome = test::runInChild([&] { test::limitFileSize(old.size() - 1); },
                             [&] { rewriteDataFile(f.s, 7); });
  EXPECT_EQ(outcome.message, "Disk full");
  EXPECT_EQ(f.fileBytes(), old);
  EXPECT_EQ(readBytes(f.dir.file("DJ.PRN.unsaved-2")), dayLines(sampleDay(7)) + "\x1A") << "never over the first";
  EXPECT_EQ(f.dir.entryCount(), 3u);
}

}  // namespace
}  // namespace qv
