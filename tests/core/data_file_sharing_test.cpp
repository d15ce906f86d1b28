// Two sessions on one data file, each loaded before the other wrote: days
// added by either are all kept, a changed day is written only while the file
// still holds it as loaded, and what cannot be written is refused with the
// typed days kept beside the file. The table and the file day count show
// the file as written.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/data_file.h"
#include "core/data_file_commit.h"
#include "platform/common/program_end.h"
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

// A session that loaded `name` as it was at that moment.
struct Loaded {
  explicit Loaded(const std::string& name) {
    s.days.dataFileName = name;
    loadDataFile(s, readBytes(name), {});
  }
  void add(const DayRow& day) {
    s.days[makeRowForNewDay(s)] = day;
    appendDaysToFile(s, firstUnsavedRow(s), s.days.dayCount);
  }
  void change(int row, float high) {
    s.days[row].high = high;
    deriveDayFields(s.days[row]);
    rewriteDataFile(s, row);
  }
  test::Harness h;
  Session& s = h.session;
};

DayRow withHigh(DayRow d, float high) {
  d.high = high;
  deriveDayFields(d);
  return d;
}

// A picture file (header, image, end mark, fill) whose image holds 36 runs
// of pixels, 35 of them followed by a byte that looks like a blank: read as
// a data file, it is six whole days.
std::string pictureReadingAsDays() {
  std::string image(16384, '\0');
  for (size_t i = 0; i < 36; ++i) {
    image[50 + 400 * i] = '\x80';
    if (i < 35) image[51 + 400 * i] = ' ';
  }
  std::string picture = std::string("\xFD\x00\xB8\x00\x00\x00\x40", 7) + image + '\x1A';
  picture.resize(16512, '\0');
  try {
    EXPECT_EQ(readDataFileDays(picture).days.size(), 6u);
  } catch (const ProgramEnd& e) {
    ADD_FAILURE() << "the picture does not read as days: " << e.message;
  }
  return picture;
}

ProgramEnd endOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProgramEnd& e) {
    return e;
  }
  return {EndReason::Quit, "(no end)"};
}

TEST(SharedDataFile, DaysAddedByEitherAreKeptAndTheTableShowsThemAll) {
  test::TempDir dir;
  const std::string name = dir.file("DJ.PRN");
  writeBytes(name, sampleDataFile(300));
  Loaded a(name);
  Loaded b(name);
  applyDaysBackWindow(b.s, 100.0f);  // B works on file days 201..300
  a.add(sampleDay(301));
  b.add(sampleDay(302));
  EXPECT_EQ(readBytes(name), sampleDataFile(302));
  // B's table runs from its window's first day to the file's last, A's day included.
  EXPECT_EQ(b.s.days.dayCount, 102);
  EXPECT_EQ(b.s.days.fileDayCount, 302);
  EXPECT_TRUE(sameStoredFields(b.s.days[0], sampleDay(200)));
  EXPECT_TRUE(sameStoredFields(b.s.days[101], sampleDay(301)));
  EXPECT_TRUE(sameStoredFields(b.s.days[102], sampleDay(302)));
  EXPECT_EQ(firstUnsavedRow(b.s), 103);
  // A writes again: it builds on B's day, not on what it last wrote.
  a.add(sampleDay(303));
  EXPECT_EQ(readBytes(name), sampleDataFile(303));
  EXPECT_EQ(a.s.days.dayCount, 303);
}

TEST(SharedDataFile, ATableReadAgainKeepsTheLatest500Days) {
  test::TempDir dir;
  const std::string name = dir.file("DJ.PRN");
  writeBytes(name, sampleDataFile(300));
  Loaded a(name);
  Loaded b(name);
  for (int day = 301; day <= 550; ++day) a.add(sampleDay(day));
  b.add(sampleDay(551));
  EXPECT_EQ(readBytes(name), sampleDataFile(551));
  EXPECT_EQ(b.s.days.dayCount, 500);
  EXPECT_EQ(b.s.days.fileDayCount, 551);
  EXPECT_TRUE(sameStoredFields(b.s.days[0], sampleDay(51)));
  EXPECT_TRUE(sameStoredFields(b.s.days[500], sampleDay(551)));
}

TEST(SharedDataFile, AChangedDayIsWrittenWhileTheFileStillHoldsItAsLoaded) {
  struct Case {
    const char* other;
    std::function<void(Loaded&)> meanwhile;
    std::string expected;  // the file after B changes row 2 to a high of 7
  };
  const std::string day2 = dayLines(withHigh(sampleDay(2), 7.0f));
  const Case cases[] = {
      {"added a day", [](Loaded& a) { a.add(sampleDay(4)); },
       dayLines(sampleDay(1)) + day2 + sampleDayLines(3, 4) + "\x1A"},
      {"changed another day", [](Loaded& a) { a.change(3, 5.0f); },
       dayLines(sampleDay(1)) + day2 + dayLines(withHigh(sampleDay(3), 5.0f)) + "\x1A"},
      {"changed a day before it, to a longer text", [](Loaded& a) { a.change(1, 12345.67f); },
       dayLines(withHigh(sampleDay(1), 12345.67f)) + day2 + dayLines(sampleDay(3)) + "\x1A"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string name = dir.file("DJ.PRN");
    writeBytes(name, sampleDataFile(3));
    Loaded a(name);
    Loaded b(name);
    c.meanwhile(a);
    b.change(2, 7.0f);
    EXPECT_EQ(readBytes(name), c.expected) << c.other;
    EXPECT_EQ(b.s.days.dayCount, a.s.days.dayCount) << c.other << ": B's table is the file's";
    EXPECT_EQ(b.s.days.fileDayCount, a.s.days.dayCount) << c.other;
  }
}

TEST(SharedDataFile, AWriteThatCannotBeMadeIsRefusedAndTheTypedDaysAreKept) {
  struct Case {
    const char* what;
    std::function<void(const std::string& name)> meanwhile;
    std::function<void(Loaded&)> typed;
    std::string message, cause;
    std::string kept;  // DJ.PRN.unsaved
  };
  const Case cases[] = {
      {"the same day changed by the other", [](const std::string& name) { Loaded(name).change(2, 5.0f); },
       [](Loaded& b) { b.change(2, 7.0f); }, "Device I/O Error",
       "changed by another program since it was loaded: day 2 of the file is no longer as it was; "
       "the day typed is kept in ",
       dayLines(withHigh(sampleDay(2), 7.0f)) + "\x1A"},
      {"the file removed", [](const std::string& name) { std::filesystem::remove(name); },
       [](Loaded& b) {
         b.s.days[makeRowForNewDay(b.s)] = sampleDay(4);
         b.s.days[makeRowForNewDay(b.s)] = sampleDay(5);
         appendDaysToFile(b.s, 4, 5);
       },
       "File not found", "removed or renamed since it was loaded; the 2 days typed are kept in ",
       sampleDayLines(4, 5) + "\x1A"},
      {"the file emptied", [](const std::string& name) { writeBytes(name, ""); },
       [](Loaded& b) { b.add(sampleDay(4)); }, "Input past end",
       "changed by another program since it was loaded: the data end inside a day; the day typed is kept in ",
       dayLines(sampleDay(4)) + "\x1A"},
      // What another program put in its place is no data file, though it
      // reads as days: nothing is written from it.
      {"a picture saved in its place", [](const std::string& name) { writeBytes(name, pictureReadingAsDays()); },
       [](Loaded& b) { b.add(sampleDay(4)); }, "Bad file mode",
       "changed by another program since it was loaded into a file that is no data file (byte 1 is 0xFD, no text); "
       "the day typed is kept in ",
       dayLines(sampleDay(4)) + "\x1A"},
      {"binary bytes in a day", [](const std::string& name) {
         writeBytes(name, sampleDayLines(1, 2) + " 800003 \r\n 1000.75 \r\n\x01\x02 \r\n 996.25 \r\n 703 \r\n 897 \r\n\x1A");
       },
       [](Loaded& b) { b.change(1, 7.0f); }, "Bad file mode",
       "changed by another program since it was loaded into a file that is no data file (byte 127 is 0x01, no text); "
       "the day typed is kept in ",
       dayLines(withHigh(sampleDay(1), 7.0f)) + "\x1A"},
      {"the file cut short inside a number", [](const std::string& name) {
         const std::string lines = sampleDayLines(1, 3);
         writeBytes(name, lines.substr(0, lines.size() - 4));  // " 897 \r\n" cut to " 89"
       },
       [](Loaded& b) { b.add(sampleDay(4)); }, "Input past end",
       "changed by another program since it was loaded: it stops inside a number, without the end-of-data mark (cut "
       "short); the day typed is kept in ",
       dayLines(sampleDay(4)) + "\x1A"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string name = dir.file("DJ.PRN");
    writeBytes(name, sampleDataFile(3));
    writeBytes(dir.file("DJ.PRN.unsaved"), "an earlier refusal's");
    Loaded b(name);
    c.meanwhile(name);
    const std::string before = std::filesystem::exists(name) ? readBytes(name) : "(none)";
    const ProgramEnd end = endOf([&] { c.typed(b); });
    EXPECT_EQ(end.message, c.message) << c.what;
    EXPECT_EQ(end.file, name) << c.what;
    EXPECT_EQ(end.cause, c.cause + name + ".unsaved-2") << c.what;
    EXPECT_EQ(readBytes(name + ".unsaved-2"), c.kept) << c.what;
    EXPECT_EQ(readBytes(name + ".unsaved"), "an earlier refusal's") << c.what;
    EXPECT_EQ(std::filesystem::exists(name) ? readBytes(name) : "(none)", before) << c.what << ": the file as the other left it";
  }
}

TEST(SharedDataFile, AFileReplacedByAnotherHistoryGetsTheNewDaysAfterItsLastDay) {
  test::TempDir dir;
  const std::string name = dir.file("DJ.PRN");
  writeBytes(name, sampleDataFile(300));
  Loaded b(name);
  applyDaysBackWindow(b.s, 50.0f);
  writeBytes(name, sampleDataFile(2));  // as an import --force would
  b.add(sampleDay(301));
  EXPECT_EQ(readBytes(name), sampleDayLines(1, 2) + dayLines(sampleDay(301)) + "\x1A");
  // The window's first day is gone with the old history: the table is the new file's.
  EXPECT_EQ(b.s.days.dayCount, 1);
  EXPECT_EQ(b.s.days.fileDayCount, 3);
  EXPECT_TRUE(sameStoredFields(b.s.days[1], sampleDay(301)));
  EXPECT_TRUE(sameStoredFields(b.s.days[0], sampleDay(2)));
}

// A picture loaded as the data file reads as days, but no write turns it
// into a data file: adding or changing a day is refused and the typed day
// kept beside it.
TEST(SharedDataFile, APictureLoadedAsTheDataFileIsNeverWrittenAsOne) {
  for (const bool add : {true, false}) {
    test::TempDir dir;
    const std::string name = dir.file("PIC.PRN");
    writeBytes(name, pictureReadingAsDays());
    Loaded b(name);
    ASSERT_EQ(b.s.days.dayCount, 6);
    const ProgramEnd end = endOf([&] { add ? b.add(sampleDay(7)) : b.change(2, 7.0f); });
    EXPECT_EQ(end.message, "Bad file mode");
    EXPECT_EQ(end.cause, "not a data file (byte 1 is 0xFD, no text); the day typed is kept in " + name + ".unsaved");
    EXPECT_EQ(readBytes(name), pictureReadingAsDays());
    EXPECT_EQ(readDataFileDays(readBytes(name + ".unsaved")).days.size(), 1u);
  }
}

// Text another program wrote is built on, whatever its form: a file it
// wrote without the end-of-data mark gets the new day after its last.
TEST(SharedDataFile, DaysAnotherProgramWroteWithoutTheMarkAreBuiltOn) {
  test::TempDir dir;
  const std::string name = dir.file("DJ.PRN");
  writeBytes(name, sampleDataFile(3));
  Loaded b(name);
  writeBytes(name, sampleDayLines(1, 3) + "800004  1001,991\r\n996.5 704 896\r\n");
  b.add(sampleDay(5));
  EXPECT_EQ(readBytes(name), sampleDayLines(1, 3) + "800004  1001,991\r\n996.5 704 896\r\n" + dayLines(sampleDay(5)) + "\x1A");
  EXPECT_EQ(b.s.days.fileDayCount, 5);
}

TEST(SharedDataFile, ThroughALinkTheFileLinkedToIsChecked) {
  test::TempDir dir;
  writeBytes(dir.file("real.prn"), sampleDataFile(3));
  std::filesystem::create_symlink("real.prn", dir.path() / "DJ.PRN");
  Loaded a(dir.file("real.prn"));
  Loaded b(dir.file("DJ.PRN"));
  a.add(sampleDay(4));
  b.add(sampleDay(5));
  EXPECT_EQ(readBytes(dir.file("real.prn")), sampleDataFile(5));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "DJ.PRN"));
}

}  // namespace
}  // namespace qv
