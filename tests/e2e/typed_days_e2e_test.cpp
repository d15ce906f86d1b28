// The built workstation, on what can befall the days typed at a write: a
// picture saved under the loaded data file's name (the dialogue fuzzer's
// find, as its answers), memory running out, a termination signal while
// another program holds the data file's lock. Nothing typed is lost: it is
// written, or kept in DJ.PRN.unsaved and named on standard error; the data
// file is never replaced by anything but a data file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/picture_file.h"
#include "core/data_file.h"
#include "e2e/tmux_pane.h"
#include "e2e/workstation_process.h"
#include "support/child_process.h"
#include "support/day_files.h"
#include "support/temp_dir.h"
#include "support/temporary_files.h"

namespace qv {
namespace {

using e2e::WorkstationProcess;
using test::readBytes;
using test::sameStoredFields;
using test::TempDir;
using test::writeBytes;

using e2e::kAddressSanitizer;
using e2e::Outcome;
using e2e::runWorkstation;

std::vector<DayRow> daysIn(const std::string& file) { return readDataFileDays(readBytes(file)).days; }

// The files the dialogue fuzzer starts from that its find meets: WILD.PRN
// to load, DJ.PRN, a picture to view.
void fuzzerFiles(const TempDir& dir) {
  writeBytes(dir.file("DJ.PRN"), test::sampleDataFile(30));
  writeBytes(dir.file("WILD.PRN"), test::wildDataFile(30));
  writeBytes(dir.file("PIC.BAS"), encodePicture(ScreenImage{}));
}

// The 49 bytes of answers the fuzzer found: load WILD.PRN, chart indicator
// 1, save the picture as WILD.PRN, then add a day. The save replaced the
// history with the picture, and the add wrote 6 days read from it.
constexpr const char* kFuzzerFind =
    "WILD.PRN\n\n\n\n\n\n1\n8\n\nY\nWILD.PRN\n1\n\n\n\n\n\n\n\n\n3\n4\n\n\n\n\n\n";

TEST(LoadedDataFile, APictureUnderItsNameIsRefusedAndTheHistoryStays) {
  ASSERT_EQ(std::string(kFuzzerFind).size(), 49u);
  struct Case {
    std::string picture;  // replaces WILD.PRN in the fuzzer's answers
    const char* refusal;  // the line on standard error, or none: saved
  };
  const Case cases[] = {
      {"WILD.PRN", "WILD.PRN: the data file loaded (WILD.PRN) is there; a picture never replaces it (Bad file name)"},
      {"WILD.PRN.unsaved",
       "WILD.PRN.unsaved: it keeps days of the data file loaded (WILD.PRN) that could not be written (Bad file name)"},
      {"DJ.PRN", nullptr},  // another data file: the user's to replace
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    TempDir dir;
    fuzzerFiles(dir);
    std::string answers = kFuzzerFind;
    answers.replace(answers.find("\nWILD.PRN\n") + 1, 8, c.picture);
    const std::string wild = readBytes(dir.file("WILD.PRN"));
    const Outcome r = runWorkstation(dir, answers);
    if (c.refusal != nullptr) {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.transcript.find("\nBad file name\n"), std::string::npos);
      EXPECT_EQ(r.errors, std::string("quorvante: ") + c.refusal + "\n");
      EXPECT_EQ(readBytes(dir.file("WILD.PRN")), wild);
      EXPECT_FALSE(std::filesystem::exists(dir.file(c.picture)) && c.picture != "WILD.PRN");
    } else {
      // Saved; the rest of the answers add a day of zeros after WILD.PRN's
      // 30 and change day 4 to zeros.
      EXPECT_EQ(r.status, 0) << r.errors;
      EXPECT_EQ(readBytes(dir.file(c.picture)).substr(0, 1), "\xFD");
      const std::vector<DayRow> before = readDataFileDays(wild).days;
      const std::vector<DayRow> days = daysIn(dir.file("WILD.PRN"));
      ASSERT_EQ(days.size(), 31u);
      for (size_t i = 0; i < 30; ++i) {
        const DayRow expected = i == 3 ? storedDay(before[i].date, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f) : before[i];
        EXPECT_TRUE(sameStoredFields(days[i], expected)) << "day " << i + 1;
      }
      EXPECT_TRUE(sameStoredFields(days[30], storedDay(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)));
    }
  }
}

// One address-space limit: room for the program and one copy of the
// file, not two. Adding a day grows the history where it is and passes;
// changing a day, or adding one to a file another program changed (read
// again beside the loaded one), runs out of memory with the day kept, or
// where no file can be made, its values on standard error.
TEST(OutOfMemory, TheTypedDayIsKeptBesideTheFileOrOnStandardError) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit leaves";
  constexpr int kDays = 800000;
  const std::string history = test::sampleDataFile(kDays);
  const rlim_t limit = static_cast<rlim_t>(history.size()) + (rlim_t{24} << 20);
  const auto limited = [limit] {
    rlimit lim{limit, limit};
    ::setrlimit(RLIMIT_AS, &lim);
  };
  const DayRow changed = storedDay(static_cast<float>(800000 + kDays - 498), 7.0f, 7.0f, 7.0f, 7.0f, 7.0f);
  const DayRow added = storedDay(870105.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
  const std::string change = "\n\n3\n2\n7\n7\n7\n7\n7\n6\n";
  const std::string add = "\n\n1\n870105\n1\n1\n1\n1\n1\n\n\n6\n";

  {
    SCOPED_TRACE("adding a day");
    TempDir dir;
    writeBytes(dir.file("DJ.PRN"), history);
    const Outcome r = runWorkstation(dir, add, limited);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(readBytes(dir.file("DJ.PRN")), history.substr(0, history.size() - 1) + test::dayLines(added) + "\x1A");
  }
  {
    SCOPED_TRACE("changing a day");
    TempDir dir;
    writeBytes(dir.file("DJ.PRN"), history);
    const Outcome r = runWorkstation(dir, change, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.transcript.find("\nOut of memory\n"), std::string::npos);
    EXPECT_EQ(r.errors,
              "quorvante: DJ.PRN: out of memory while writing it; the day typed is kept in DJ.PRN.unsaved (Out of "
              "memory)\n");
    EXPECT_EQ(readBytes(dir.file("DJ.PRN")), history);
    const std::vector<DayRow> kept = daysIn(dir.file("DJ.PRN.unsaved"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(sameStoredFields(kept[0], changed));
    EXPECT_TRUE(test::temporariesIn(dir.path()).empty());
  }
  {
    SCOPED_TRACE("adding a day to a file another program changed");
    TempDir dir;
    writeBytes(dir.file("DJ.PRN"), history);
    WorkstationProcess w(dir, "W", limited);
    ASSERT_TRUE(w.answer("\n\n"));
    const std::string other = history.substr(0, history.size() - 1) + test::dayLines(test::sampleDay(kDays + 1)) + "\x1A";
    writeBytes(dir.file("DJ.PRN"), other);
    w.type(add.substr(2));
    EXPECT_EQ(w.finish(), 1);
    EXPECT_EQ(w.errors(),
              "quorvante: DJ.PRN: out of memory while writing it; the day typed is kept in DJ.PRN.unsaved (Out of "
              "memory)\n");
    EXPECT_EQ(readBytes(dir.file("DJ.PRN")), other);
    const std::vector<DayRow> kept = daysIn(dir.file("DJ.PRN.unsaved"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(sameStoredFields(kept[0], added));
  }
  {
    SCOPED_TRACE("changing a day where no file can be made");
    TempDir dir;
    writeBytes(dir.file("DJ.PRN"), history);
    // Every name the kept days could take is taken.
    for (int attempt = 1; attempt <= 100; ++attempt)
      writeBytes(dir.file("DJ.PRN.unsaved" + (attempt > 1 ? "-" + std::to_string(attempt) : std::string())), "x");
    const Outcome r = runWorkstation(dir, change, limited, "/dev/null");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors,
              "quorvante: DJ.PRN: out of memory while writing it; the day typed is not kept in any file: " +
                  valueText(changed.date) + " 7 7 7 7 7 (Out of memory)\n");
    EXPECT_EQ(readBytes(dir.file("DJ.PRN")), history);
    EXPECT_EQ(dir.entryCount(), 102u) << "nothing but the data file, the names taken and standard error";
  }
}

// Another process holds the data file's lock. The workstation's write waits
// with "SAVING DATA:" on its screen; a termination signal then keeps the
// typed day beside the file, says so, and ends the program by that signal;
// the lock given back instead, the day is written.
TEST(LockWait, SavingDataIsShownAndASignalKeepsTheTypedDay) {
  const std::string history = test::sampleDataFile(3);
  const DayRow typed = storedDay(870201.0f, 11.0f, 11.0f, 11.0f, 11.0f, 11.0f);
  for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, 0}) {
    SCOPED_TRACE(sig == 0 ? std::string("the lock given back") : std::string("SIG") + sigabbrev_np(sig));
    TempDir dir;
    const std::string name = dir.file("DJ.PRN");
    writeBytes(name, history);
    WorkstationProcess w(dir, "W");
    ASSERT_TRUE(w.answer("\n\n"));
    test::StayingChild holder([&] {
      const int fd = ::open(name.c_str(), O_RDONLY);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(3);  // held until the child goes
    });
    w.type("1\n870201\n11\n11\n11\n11\n11\n\n\n");
    // The screen of the wait is written before the wait begins, its signals caught.
    bool saving = false;
    for (int waited = 0; waited < 20000 && !(saving = w.savingShown()) && !w.ended(); waited += 2)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(saving) << w.transcript();
    EXPECT_EQ(readBytes(name), history);
    if (sig == 0) {
      holder.letGo();
      ASSERT_TRUE(w.waitUntilAsking());
      w.type("6\n");
      EXPECT_EQ(w.finish(), 0);
      EXPECT_EQ(readBytes(name), history.substr(0, history.size() - 1) + test::dayLines(typed) + "\x1A");
      EXPECT_EQ(w.errors(), "");
      continue;
    }
    ::kill(w.pid(), sig);
    EXPECT_EQ(w.finish(), 128 + sig);
    EXPECT_EQ(w.errors(), std::string("quorvante: DJ.PRN: ended by SIG") + sigabbrev_np(sig) +
                              " while waiting for another program's lock on it; the day typed is kept in "
                              "DJ.PRN.unsaved\n");
    EXPECT_EQ(readBytes(name), history);
    const std::vector<DayRow> kept = daysIn(dir.file("DJ.PRN.unsaved"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(sameStoredFields(kept[0], typed));
    EXPECT_TRUE(test::temporariesIn(dir.path()).empty());
  }
}

// In a real terminal: "SAVING DATA:" is drawn while the lock is waited for,
// and after SIGTERM the terminal is given back before the line that names
// where the day went is written, so it stays on the terminal.
TEST(LockWait, InATerminalTheWaitIsShownAndTheLineComesAfterTheScreen) {
  if (!e2e::haveTmux()) GTEST_SKIP() << "tmux missing";
  e2e::PaneRun r(80, 25);
  ASSERT_TRUE(r.toMainMenu());
  const std::string name = r.dir.file("DJ.PRN");
  test::StayingChild holder([&] {
    const int fd = ::open(name.c_str(), O_RDONLY);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(3);
  });
  ASSERT_TRUE(r.typeADay());
  r.tmux.keys("Enter");
  ASSERT_TRUE(r.showing("SAVING DATA:")) << r.tmux.screenText();
  ::kill(static_cast<pid_t>(std::stol(r.file("pid.txt"))), SIGTERM);
  r.expectTerminalGivenBack("143");
  // The 80 columns wrap the line.
  EXPECT_TRUE(r.showing("quorvante: DJ.PRN: ended by SIGTERM while waiting for another program's lock on"))
      << r.tmux.screenText();
  EXPECT_TRUE(r.showing("it; the day typed is kept in DJ.PRN.unsaved")) << r.tmux.screenText();
  EXPECT_EQ(r.dir.entryCount(), 7u) << "run.sh, DJ.PRN, pid, status, the modes before and after, DJ.PRN.unsaved";
  const std::vector<DayRow> kept = daysIn(r.dir.file("DJ.PRN.unsaved"));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].date, 870201.0f);
}

}  // namespace
}  // namespace qv
