// Appending and rewriting the data file: the expected bytes for each form a
// file may take, days outside the table kept byte for byte, histories longer
// than the table, and a full disk leaving the old file whole.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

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

// Three days in the forms a data file may take. `days` is the text of each
// day as a reader delimits it (up to and with the separator after its last
// field), `tail` what follows the data.
struct FileForm {
  const char* what;
  std::vector<std::string> days;
  std::string tail;
  // A day added directly after the data would join the last field: the line
  // end written first for a day of positive and of negative date.
  std::string separatorBeforePositive, separatorBeforeNegative;
  bool firstDayEndsWithBlank;  // its last field is ended by a blank alone
};

std::vector<FileForm> fileForms() {
  const std::string day1 = dayLines(sampleDay(1)), day2 = dayLines(sampleDay(2)), day3 = dayLines(sampleDay(3));
  return {
      {"canonical", {day1, day2, day3}, "\x1A", "", "", false},
      {"no end mark", {day1, day2, day3}, "", "", "", false},
      {"filler after the mark", {day1, day2, day3}, "\x1A" + std::string(40, '\x1A') + "old junk", "", "", false},
      {"8-digit and signed fields",
       {" 800001 \r\n 251.12345 \r\n +245.5 \r\n 2.4975E2 \r\n +700 \r\n 596.000001 \r\n", day2,
        "800003\r\n-12.5\r\n+0.001\r\n1234567.8\r\n00703\r\n897\r\n"},
       "\x1A", "", "", false},
      {"comma form", {"800001,1000.25,990.25,995.75,701,899\r\n", "800002,1000.5,990.5,996,702,898\r\n",
                      "800003,1000.75,990.75,996.25,703,897\r\n"}, "\x1A", "", "", false},
      {"one line, blanks between", {"800001 1000.25 990.25 995.75 701 899 ", "800002 1000.5 990.5 996 702 898 ",
                                    "800003 1000.75 990.75 996.25 703 897 "}, "\x1A", "", "", true},
      {"one line ending inside a field, no mark", {"800001,1000.25,990.25,995.75,701,899,",
                                                   "800002,1000.5,990.5,996,702,898,",
                                                   "800003,1000.75,990.75,996.25,703,897"}, "", "", "\r\n", false},
      {"a lone line feed ends the data", {day1, day2, " 800003 \r\n 1000.75 \r\n 990.75 \r\n 996.25 \r\n 703 \r\n 897\n"},
       "\x1A", "", "\r\n", false},
      {"a stray line feed is the last field", {day1, day2, " 800003 \r\n 1000.75 \r\n 990.75 \r\n 996.25 \r\n 703 \r\n\n"},
       "\x1A", "\r\n", "\r\n", false},
  };
}

std::string concat(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += p;
  return out;
}

// The history a fresh load of the written file finds: the session must hold
// the same, so later writes place their bytes as after a restart.
void expectHistoryOfItsFile(const Session& s, const std::string& file, const char* what) {
  test::Harness h;
  loadDataFile(h.session, file, {});
  EXPECT_EQ(s.history.dataBytes, h.session.history.dataBytes) << what;
  EXPECT_EQ(s.history.dayEnds, h.session.history.dayEnds) << what;
  EXPECT_EQ(s.history.endsInsideField, h.session.history.endsInsideField) << what;
}

TEST(AppendDaysToFile, WritesExactlyTheNewDaysLinesWhereTheDataEnd) {
  for (const FileForm& form : fileForms()) {
    for (const float sign : {1.0f, -1.0f}) {
      const std::string what = std::string(form.what) + (sign > 0 ? ", positive date" : ", negative date");
      const std::string data = concat(form.days);
      FileSession f(data + form.tail);
      const DayTable before = f.s.days;
      DayRow added = sampleDay(4);
      added.date = sign * added.date;
      addRow(f.s, added);
      addRow(f.s, sampleDay(5));
      appendDaysToFile(f.s, firstUnsavedRow(f.s), f.s.days.dayCount);

      const std::string& separator = sign > 0 ? form.separatorBeforePositive : form.separatorBeforeNegative;
      const std::string expected = data + separator + dayLines(added) + dayLines(sampleDay(5)) + "\x1A";
      EXPECT_EQ(f.fileBytes(), expected) << what;
      EXPECT_EQ(f.s.days.fileDayCount, 5) << what;
      EXPECT_EQ(firstUnsavedRow(f.s), 6) << what;
      const DayTable back = reload(expected);
      ASSERT_EQ(back.dayCount, 5) << what;
      for (int row = 1; row <= 3; ++row) EXPECT_TRUE(sameStoredFields(back[row], before[row])) << what << " row " << row;
      EXPECT_TRUE(sameStoredFields(back[4], added)) << what;
      expectHistoryOfItsFile(f.s, expected, what.c_str());
    }
  }
}

TEST(RewriteDataFile, WithTheWholeFileInTheTableEveryDayIsWrittenAnew) {
  for (const FileForm& form : fileForms()) {
    FileSession f(concat(form.days) + form.tail);
    f.s.days[2].close = 1234.5f;
    deriveDayFields(f.s.days[2]);
    const DayTable table = f.s.days;
    rewriteDataFile(f.s, 2);
    const std::string expected = encodeDataFile(std::span<const DayRow>(table.rows).subspan(1, 3));
    EXPECT_EQ(f.fileBytes(), expected) << form.what;
    EXPECT_EQ(f.s.days.fileDayCount, 3) << form.what;
    expectHistoryOfItsFile(f.s, expected, form.what);
  }
}

TEST(RewriteDataFile, AWrittenFileGivesBackEachFieldRoundedToSevenDigits) {
  FileSession f(" 800001 \r\n 251.12345 \r\n +245.5 \r\n 2.4975E2 \r\n +700 \r\n 0.000012345678 \r\n\x1A");
  rewriteDataFile(f.s, 1);
  EXPECT_EQ(f.fileBytes(), " 800001 \r\n 251.1234 \r\n 245.5 \r\n 249.75 \r\n 700 \r\n 1.234568E-05 \r\n\x1A");
  const DayTable back = reload(f.fileBytes());
  EXPECT_EQ(back[1].high, 251.1234f) << "not 251.12344, the float nearest 251.12345";
  EXPECT_EQ(back[1].declines, 1.234568E-05f);
}

TEST(RewriteDataFile, InAWindowTheDaysBeforeItKeepTheirBytes) {
  for (const FileForm& form : fileForms()) {
    FileSession f(concat(form.days) + form.tail);
    applyDaysBackWindow(f.s, 2.0f);
    f.s.days[1].high = 5.0f;  // file day 2
    deriveDayFields(f.s.days[1]);
    const DayTable table = f.s.days;
    rewriteDataFile(f.s, 1);
    std::string tableDays = dayLines(table[1]) + dayLines(table[2]);
    // Where the day before ends its last field with a blank, that blank
    // already ends it: the first written day's own is left out.
    if (form.firstDayEndsWithBlank) tableDays.erase(0, 1);
    const std::string expected = form.days[0] + tableDays + "\x1A";
    EXPECT_EQ(f.fileBytes(), expected) << form.what;
    EXPECT_EQ(f.s.days.fileDayCount, 3) << form.what;
    expectHistoryOfItsFile(f.s, expected, form.what);
    rewriteDataFile(f.s, 1);
    EXPECT_EQ(f.fileBytes(), expected) << form.what << ": writing again changes no byte";
  }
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

TEST(AppendDaysToFile, ADayThatNoFileCanKeepIsNamedWithItsValues) {
  FileSession f(sampleDataFile(3));
  const std::string old = f.fileBytes();
  addRow(f.s, sampleDay(4));
  // Too small for the new file and for the side file alike.
  const auto outcome = test::runInChild([&] { test::limitFileSize(10); }, [&] { appendDaysToFile(f.s, 4, 4); });
  EXPECT_FALSE(outcome.crashed);
  EXPECT_EQ(outcome.message, "Disk full");
  EXPECT_TRUE(outcome.detail.ends_with("the day typed is not kept in any file: 800004 1001 991 996.5 704 896 (Disk full)"))
      << outcome.detail;
  EXPECT_EQ(f.fileBytes(), old);
  EXPECT_EQ(f.dir.entryCount(), 1u);
}

}  // namespace
}  // namespace qv
