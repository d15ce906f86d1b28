// Data files no one should have to load: empty, noise, huge, one endless
// line, numbers at the edges of the float range, a directory, a pipe, a file
// the user may not read, names with odd bytes. Each ends with the system's
// message or loads; none crashes, hangs or changes the file.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "core/main_menu.h"
#include "support/child_process.h"
#include "support/day_files.h"
#include "support/recording_session.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::readBytes;
using test::RecordingSession;
using test::sampleDataFile;
using test::sampleDay;
using test::sameStoredFields;
using test::TempDir;
using test::writeBytes;

// Start-up on the file `name`: the end's message, or "" when it loaded.
std::string startUpEnd(RecordingSession& r) {
  try {
    startUp(r.session);
  } catch (const ProgramEnd& e) {
    return e.message;
  }
  return "";
}

std::string noise(size_t n, bool withMark) {
  std::mt19937 gen(7);
  std::string s(n, '\0');
  for (char& c : s) {
    c = static_cast<char>(gen() & 0xFF);
    if (!withMark && c == '\x1A') c = '\x1B';
  }
  return s;
}

TEST(HostileDataFile, EndsWithTheMessageOrLoadsAndIsNeverChanged) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;  // "" = loads
  };
  const std::string mebiLine(1 << 20, '7');
  const Case cases[] = {
      {"empty", "", "Input past end"},
      {"only the mark", "\x1A", "Input past end"},
      {"1 MiB line without a line end", mebiLine, "Input past end"},
      {"1 MiB number and five more", mebiLine + " 2 3 4 5 6", ""},
      {"noise, mark included", noise(1 << 20, true), nullptr},
      {"noise without a mark", noise(1 << 20, false), nullptr},
  };
  for (const Case& c : cases) {
    TempDir dir(/*enter=*/true);
    writeBytes("DJ.PRN", c.bytes);
    RecordingSession r({"", ""});
    const std::string end = startUpEnd(r);
    if (c.message) {
      EXPECT_EQ(end, c.message) << c.what;
    } else {
      EXPECT_TRUE(end.empty() || end == "Input past end") << c.what << ": " << end;
    }
    EXPECT_GE(r.session.days.dayCount, 0) << c.what;
    EXPECT_LE(r.session.days.dayCount, 500) << c.what;
    EXPECT_EQ(readBytes("DJ.PRN"), c.bytes) << c.what << ": loading never writes";
  }
}

TEST(HostileDataFile, NumbersAtTheEdgesOfTheFloatRange) {
  TempDir dir(/*enter=*/true);
  // Too large for a float: the largest of its sign; too small: zero or the
  // nearest subnormal; "-0" is a zero.
  writeBytes("DJ.PRN", "1E39\r\n-1E39\r\n1E-45\r\n-0\r\n1D999999999\r\n1E-99999\r\n\x1A");
  RecordingSession r({"", ""});
  ASSERT_EQ(startUpEnd(r), "");
  const DayRow& d = r.session.days.rows[1];
  EXPECT_EQ(d.date, std::numeric_limits<float>::max());
  EXPECT_EQ(d.high, -std::numeric_limits<float>::max());
  EXPECT_TRUE(d.low == 0.0f || d.low == std::numeric_limits<float>::denorm_min()) << d.low;
  EXPECT_EQ(d.close, 0.0f);
  EXPECT_EQ(d.advances, std::numeric_limits<float>::max());
  EXPECT_EQ(d.declines, 0.0f);
  EXPECT_FALSE(std::isnan(d.midPrice));
}

// Both sizes are made here at run time, never kept in the repository.
TEST(HostileDataFile, HundredThousandDaysAndAHundredMegabytesKeepTheLast500) {
  TempDir dir(/*enter=*/true);
  writeBytes("DJ.PRN", sampleDataFile(100000));
  RecordingSession r({"", ""});
  ASSERT_EQ(startUpEnd(r), "");
  EXPECT_EQ(r.session.days.dayCount, 500);
  EXPECT_EQ(r.session.days.fileDayCount, 100000);
  EXPECT_TRUE(sameStoredFields(r.session.days.rows[500], sampleDay(100000)));
  EXPECT_TRUE(sameStoredFields(r.session.days.rows[1], sampleDay(99501)));

  // 100 MB: the same 100-byte day (one line of six numbers and padding) again and again.
  std::string day = "860105,250.5,245.25,249.75,812,596";
  day += std::string(98 - day.size(), ' ') + "\r\n";
  constexpr size_t kDays = 1000000;
  std::string big;
  big.reserve(day.size() * kDays + 1);
  for (size_t i = 0; i < kDays; ++i) big += day;
  big += '\x1A';
  writeBytes("DJ.PRN", big);
  ASSERT_GE(std::filesystem::file_size("DJ.PRN"), 100000000u);
  RecordingSession big1({"", ""});
  ASSERT_EQ(startUpEnd(big1), "");
  EXPECT_EQ(big1.session.days.dayCount, 500);
  EXPECT_EQ(big1.session.days.fileDayCount, static_cast<int>(kDays));
  EXPECT_EQ(big1.session.days.rows[500].close, 249.75f);
}

TEST(HostileDataFile, ADirectoryAPipeAndAnUnreadableFile) {
  TempDir dir(/*enter=*/true);
  std::filesystem::create_directory("DJ.PRN");
  RecordingSession r({"", ""});
  EXPECT_EQ(startUpEnd(r), "File not found");

  // A pipe no one writes to would hold the open for ever; the child's alarm
  // turns such a hang into a failure here.
  ASSERT_EQ(::mkfifo("PIPE.PRN", 0600), 0);
  auto piped = test::runInChild([] { ::alarm(10); }, [] {
    RecordingSession p({"PIPE.PRN", ""});
    startUp(p.session);
  });
  EXPECT_FALSE(piped.crashed);
  EXPECT_EQ(piped.message, "Bad file mode");

  // Root reads anything, so the child drops to an ordinary user first.
  writeBytes("SECRET.PRN", sampleDataFile(3));
  ::chmod("SECRET.PRN", 0);
  ::chmod(dir.path().c_str(), 0755);
  auto denied = test::runInChild(
      [] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(4);
      },
      [] {
        RecordingSession p({"SECRET.PRN", ""});
        startUp(p.session);
      });
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_FALSE(denied.crashed);
  EXPECT_EQ(denied.message, "Device I/O Error");
  ::chmod("SECRET.PRN", 0600);
  EXPECT_EQ(readBytes("SECRET.PRN"), sampleDataFile(3));
}

// Names are typed in code page 437 and are UTF-8 on disk; a name the file
// system cannot take ends with "Bad file name"; odd bytes are echoed as the
// screen's own characters, never as control codes.
TEST(HostileDataFile, NamesWithSpacesDotsLengthAndOddBytes) {
  TempDir dir(/*enter=*/true);
  std::filesystem::create_directory("sub");
  writeBytes("sub/MY DAYS.PRN", sampleDataFile(2));
  writeBytes("caf\xC3\xA9.PRN", sampleDataFile(3));
  struct Case {
    std::string typed;
    const char* message;
    int days;
  };
  const Case cases[] = {
      {"sub/../sub/MY DAYS.PRN", "", 2},
      {"caf\x82.PRN", "", 3},  // é as the screen holds it
      {std::string(300, 'N'), "File not found", 0},  // the answer keeps 255 of them
      {"\x1B[2J\x07.PRN", "File not found", 0},
  };
  for (const Case& c : cases) {
    RecordingSession r({c.typed, ""});
    EXPECT_EQ(startUpEnd(r), c.message) << c.typed;
    EXPECT_EQ(r.session.days.dayCount, c.days) << c.typed;
    EXPECT_EQ(r.session.days.dataFileName, c.typed.substr(0, 255));
  }
  // The typed name is echoed after "LOADING " cell for cell, ESC and BEL as cells.
  RecordingSession r({"\x1B[2J\x07.PRN"});
  startUpEnd(r);
  EXPECT_EQ(r.row(20).substr(19, 8 + 9), std::string("LOADING \x1B[2J\x07.PRN"));
}

}  // namespace
}  // namespace qv
