// Appending new days to a data file: overlap skipped and counted, conflicts
// reported with both values and nothing written unless replaced, older
// missing days refused, and every day the file held keeping its bytes.
#include "tool/history/day_append.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data_file.h"

namespace qv {
namespace {

// A day of 1987-11 or 1987-12 with values from its day of the month.
ImportedDay day(int month, int d, float close = 0.0f) {
  ImportedDay x;
  x.date = CalendarDate{1987, month, d};
  const float k = static_cast<float>(month * 100 + d);
  x.row = storedDay(dateNumber(x.date, false), k + 2.0f, k, close != 0.0f ? close : k + 1.0f, 700, 800);
  x.line = d + 1;
  return x;
}

std::string dayLinesOf(const ImportedDay& d) {
  std::string s;
  writeDayLines(s, d.row);
  return s;
}

// The held file: its own bytes are not those writeDayLines would give (no
// blank before the numbers, one day on one line), so keeping them shows.
const std::string kFile = "871127,1129,1127,1128,700,800\r\n"
                          " 871130 \r\n 1132 \r\n 1130 \r\n 1131 \r\n 700 \r\n 800 \r\n\x1A";

TEST(DayAppend, AddsAfterTheLastDaySkipsWhatIsHeldAndKeepsTheFilesBytes) {
  const HistoryDays file = readHistory(kFile, false);
  const std::vector<ImportedDay> days = {day(11, 27), day(11, 30), day(12, 1), day(12, 2)};
  const AppendOutcome out = appendDays(file, days, {});
  EXPECT_EQ(out.added, 2u);
  EXPECT_EQ(out.held, 2u);
  EXPECT_EQ(out.firstAdded, (CalendarDate{1987, 12, 1}));
  EXPECT_EQ(out.lastAdded, (CalendarDate{1987, 12, 2}));
  std::string tail;
  writeDayLines(tail, days[2].row);
  writeDayLines(tail, days[3].row);
  EXPECT_EQ(out.bytes, kFile.substr(0, kFile.size() - 1) + tail + "\x1A");

  const AppendOutcome again = appendDays(readHistory(out.bytes, false), days, {});
  EXPECT_EQ(again.added, 0u);
  EXPECT_EQ(again.held, 4u);
  EXPECT_TRUE(again.bytes.empty()) << "nothing to write";
}

TEST(DayAppend, AConflictIsReportedWithBothValuesAndReplacedOnlyWhenAsked) {
  const HistoryDays file = readHistory(kFile, false);
  const std::vector<ImportedDay> days = {day(11, 30, 1131.5f), day(12, 1)};
  try {
    appendDays(file, days, {});
    ADD_FAILURE() << "a conflict was written";
  } catch (const AppendRefusal& e) {
    ASSERT_EQ(e.details.size(), 1u);
    EXPECT_EQ(e.details[0], "1987-11-30 (line 31): the file holds close 1131; the new day has close 1131.5");
    EXPECT_NE(std::string(e.what()).find("--replace"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("nothing written"), std::string::npos) << e.what();
  }
  AppendOptions replace;
  replace.replace = true;
  const AppendOutcome out = appendDays(file, days, replace);
  EXPECT_EQ(out.replaced, 1u);
  EXPECT_EQ(out.added, 1u);
  EXPECT_TRUE(out.bytes.starts_with("871127,1129,1127,1128,700,800\r\n")) << "the other held day keeps its bytes";
  const DataFileDays back = readDataFileDays(out.bytes);
  ASSERT_EQ(back.days.size(), 3u);
  EXPECT_EQ(back.days[1].close, 1131.5f);

  // Two neighbouring held days and one apart replaced: the days between and
  // before keep their bytes, each in a form writeDayLines never gives.
  const std::string first = "871123,1125,1123,1124,700,800\r\n", between = "871126, 1128,1126 ,1127,700,800\r\n";
  const std::string five = first + dayLinesOf(day(11, 24)) + "871125,1127,1125,1126,700,800\r\n" + between +
                           dayLinesOf(day(11, 27)) + "\x1A";
  const std::vector<ImportedDay> changed = {day(11, 23), day(11, 24, 1125.5f), day(11, 25, 1126.5f), day(11, 26),
                                            day(11, 27, 1128.5f), day(12, 1)};
  const AppendOutcome runs = appendDays(readHistory(five, false), changed, replace);
  EXPECT_EQ(runs.replaced, 3u);
  EXPECT_EQ(runs.held, 2u);
  EXPECT_EQ(runs.added, 1u);
  EXPECT_EQ(runs.bytes, first + dayLinesOf(changed[1]) + dayLinesOf(changed[2]) + between + dayLinesOf(changed[4]) +
                            dayLinesOf(changed[5]) + "\x1A");
  const DataFileDays read = readDataFileDays(runs.bytes);
  ASSERT_EQ(read.days.size(), 6u);
  for (size_t i = 0; i < changed.size(); ++i) EXPECT_EQ(read.days[i].close, changed[i].row.close) << i;
}

TEST(DayAppend, AnOlderDayTheFileLacksIsRefused) {
  const HistoryDays file = readHistory(kFile, false);
  try {
    appendDays(file, {day(11, 28), day(12, 1)}, {});
    ADD_FAILURE() << "a gap was filled";
  } catch (const AppendRefusal& e) {
    ASSERT_EQ(e.details.size(), 1u);
    EXPECT_EQ(e.details[0], "1987-11-28 (line 29) is older than the file's last day, 1987-11-30, and not in the file");
  }
}

TEST(DayAppend, TwentyOlderDaysAndTwentyConflictsAreListedThenCounted) {
  // Held: 1987-11-01 .. 11-21 and 12-31. New: those 21 with another close,
  // and 12-01 .. 12-21, which the file lacks.
  std::vector<DayRow> held;
  std::vector<ImportedDay> days;
  for (int d = 1; d <= 21; ++d) {
    held.push_back(day(11, d).row);
    days.push_back(day(11, d, 1100.5f));
  }
  held.push_back(day(12, 31).row);
  for (int d = 1; d <= 21; ++d) days.push_back(day(12, d));
  try {
    appendDays(readHistory(encodeDataFile(held), false), days, {});
    ADD_FAILURE() << "appended";
  } catch (const AppendRefusal& e) {
    ASSERT_EQ(e.details.size(), 42u);
    EXPECT_EQ(e.details[0], "1987-12-01 (line 2) is older than the file's last day, 1987-12-31, and not in the file");
    EXPECT_EQ(e.details[20], "... and 1 more older days");
    EXPECT_EQ(e.details[21], "1987-11-01 (line 2): the file holds close 1102; the new day has close 1100.5");
    EXPECT_EQ(e.details[41], "... and 1 more conflicts");
    EXPECT_TRUE(std::string(e.what()).starts_with("21 days are older")) << e.what();
    EXPECT_NE(std::string(e.what()).find("; 21 days the file holds have other values"), std::string::npos) << e.what();
  }
}

TEST(DayAppend, NewDatesAreNumberedAsTheFileNumbersItsDates) {
  // A CYYMMDD file gets CYYMMDD dates; a YYMMDD one YYMMDD, with a note when they pass 2000.
  ImportedDay next;
  next.date = CalendarDate{2000, 1, 3};
  next.row = storedDay(103.0f, 3, 1, 2, 5, 6);
  std::vector<DayRow> held = {storedDay(991231.0f, 3, 1, 2, 5, 6)};
  const AppendOutcome plain = appendDays(readHistory(encodeDataFile(held), false), {next}, {});
  EXPECT_EQ(readDataFileDays(plain.bytes).days.back().date, 103.0f);
  ASSERT_EQ(plain.notes.size(), 1u);
  held.push_back(storedDay(1000102.0f, 3, 1, 2, 5, 6));
  next.date = CalendarDate{2000, 1, 4};
  const AppendOutcome century = appendDays(readHistory(encodeDataFile(held), false), {next}, {});
  EXPECT_EQ(readDataFileDays(century.bytes).days.back().date, 1000104.0f);
  EXPECT_TRUE(century.notes.empty());
}

TEST(DayAppend, CenturyNumbersAreNotMixedIntoAFileThatNumbersTheTwoThousandsYymmdd) {
  const std::vector<DayRow> held = {storedDay(991231.0f, 3, 1, 2, 5, 6), storedDay(103.0f, 3, 1, 2, 5, 6)};
  ImportedDay next;
  next.date = CalendarDate{2000, 1, 4};
  next.row = storedDay(1000104.0f, 3, 1, 2, 5, 6);
  AppendOptions century;
  century.century = true;
  EXPECT_THROW(appendDays(readHistory(encodeDataFile(held), false), {next}, century), AppendRefusal);
  const AppendOutcome plain = appendDays(readHistory(encodeDataFile(held), false), {next}, {});
  EXPECT_EQ(readDataFileDays(plain.bytes).days.back().date, 104.0f);
}

TEST(DayAppend, AFileWhoseDatesDoNotRiseIsRefused) {
  const std::vector<DayRow> held = {storedDay(860113.0f, 3, 1, 2, 5, 6), storedDay(860110.0f, 3, 1, 2, 5, 6)};
  EXPECT_THROW(appendDays(readHistory(encodeDataFile(held), false), {day(12, 1)}, {}), AppendRefusal);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// A day whose YYMMDD number would make the file's dates fall back by less
// than 50 years (871130, then 500103) leaves no sure century: refused, and
// taken as CYYMMDD with --century.
TEST(DayAppend, ANewDayThatLeavesTheCenturyInDoubtIsRefused) {
  const HistoryDays file = readHistory(kFile, false);
  ImportedDay later;
  later.date = CalendarDate{2050, 1, 3};
  later.row = storedDay(dateNumber(later.date, false), 3.0f, 1.0f, 2.0f, 5.0f, 6.0f);
  later.line = 2;
  try {
    appendDays(file, {later}, {});
    ADD_FAILURE() << "accepted";
  } catch (const AppendRefusal& e) {
    ASSERT_EQ(e.details.size(), 1u);
    EXPECT_NE(e.details[0].find("2050-01-03 (line 2) would be written 500103, which would leave the file's six-digit dates "
                                "without a sure century"),
              std::string::npos)
        << e.details[0];
    EXPECT_NE(std::string(e.what()).find("nothing written"), std::string::npos) << e.what();
  }
  AppendOptions century;
  century.century = true;
  const AppendOutcome out = appendDays(file, {later}, century);
  EXPECT_EQ(out.added, 1u);
  EXPECT_NE(out.bytes.find(" 1500103 \r\n"), std::string::npos);
}

}  // namespace
}  // namespace qv
