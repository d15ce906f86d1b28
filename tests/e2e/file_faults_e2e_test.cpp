// The built workstation without a terminal, against the file faults users
// meet: the line on standard error names the file and the reason while the
// screen keeps the system's message; a transcript that cannot be written
// ends the program with status 1; a termination signal ends it by that
// signal, and during a write leaves no temporary (one left by a kill goes
// at the next write); a huge file at the picture viewer is refused at once
// under an address-space limit.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "chart/picture_file.h"
#include "e2e/tmux_pane.h"
#include "e2e/workstation_process.h"
#include "support/day_files.h"
#include "support/program_for_user.h"
#include "support/temp_dir.h"
#include "support/temporary_files.h"

namespace qv {
namespace {

using e2e::WorkstationProcess;
using test::readBytes;
using test::signalAtTemporary;
using test::temporariesIn;
using test::TempDir;
using test::writeBytes;

using e2e::kAddressSanitizer;
using e2e::Outcome;
using e2e::runWorkstation;

void asOrdinaryUser() {
  if (::geteuid() == 0 && (::setgid(test::kNobody) != 0 || ::setuid(test::kNobody) != 0)) ::_exit(4);
}

std::string blankPicture() { return encodePicture(ScreenImage{}); }

TEST(ErrorLines, TheScreenShowsTheMessageStandardErrorTheFileAndTheReason) {
  struct Case {
    const char* answers;
    const char* message;
    const char* line;
  };
  const Case cases[] = {
      {"NOSUCH.PRN\n", "File not found", "NOSUCH.PRN: No such file or directory (File not found)"},
      {"DIR.PRN\n", "File not found", "DIR.PRN: Is a directory (File not found)"},
      {"EMPTY.PRN\n", "Input past end", "EMPTY.PRN: the file holds no data (Input past end)"},
      {"SHORT.PRN\n", "Input past end", "SHORT.PRN: the data end inside a day (Input past end)"},
      {"PIPE.PRN\n", "Bad file mode", "PIPE.PRN: not a regular file (Bad file mode)"},
      {"LOCKED.PRN\n", "Device I/O Error", "LOCKED.PRN: Permission denied (Device I/O Error)"},
      {"\n\n4\nWRONG\n", "Bad file mode",
       "WRONG.BAS: not a picture file: its first byte is not 0xFD (Bad file mode)"},
      {"\n\n4\nNONE\n", "File not found", "NONE.BAS: No such file or directory (File not found)"},
      {"\n\n4\nCUT\n", "Input past end", "CUT.BAS: the file ends before the 16384 bytes its header announces (Input past end)"},
      {"\n\n4\nsub/x\n", "Bad file name",
       "sub/x: a picture is a file of the current directory: no \"/\" in its name (Bad file name)"},
  };
  // Root reads anything, so there the workstation runs as nobody, from a
  // copy nobody can reach wherever the build lies.
  std::optional<test::ProgramForUser> copy;
  std::string program = e2e::kWorkstation;
  if (::geteuid() == 0) {
    copy.emplace(e2e::kWorkstation, test::kNobody);
    if (copy->path().empty()) GTEST_SKIP() << "the workstation cannot run as nobody: " << copy->why();
    program = copy->path();
  }
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);  // an ordinary user may look in
  writeBytes(dir.file("DJ.PRN"), e2e::smallDataFile());
  std::filesystem::create_directory(dir.file("DIR.PRN"));
  writeBytes(dir.file("EMPTY.PRN"), "");
  writeBytes(dir.file("SHORT.PRN"), " 860110 \r\n 3 \r\n\x1A");
  ASSERT_EQ(::mkfifo(dir.file("PIPE.PRN").c_str(), 0644), 0);
  writeBytes(dir.file("LOCKED.PRN"), e2e::smallDataFile());
  ::chmod(dir.file("LOCKED.PRN").c_str(), 0);
  writeBytes(dir.file("WRONG.BAS"), std::string(16512, 'x'));
  writeBytes(dir.file("CUT.BAS"), blankPicture().substr(0, 100));
  for (const Case& c : cases) {
    const Outcome r = runWorkstation(dir, c.answers, asOrdinaryUser, "", program);
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_NE(r.transcript.find(std::string("\n") + c.message), std::string::npos) << c.line;  // where a line starts
    EXPECT_EQ(r.errors, std::string("quorvante: ") + c.line + "\n");
  }
}

TEST(TranscriptFaults, ATranscriptThatCannotBeWrittenEndsTheProgramWithStatusOne) {
  TempDir dir;
  writeBytes(dir.file("DJ.PRN"), e2e::smallDataFile());
  const Outcome full = runWorkstation(dir, "\n\n6\n", {}, "/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.errors, "quorvante: standard output: No space left on device (Disk full)\n");
  const Outcome closed = runWorkstation(dir, "\n\n6\n", [] { ::close(1); });
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(closed.errors, "quorvante: standard output: Bad file descriptor (Device I/O Error)\n");
  EXPECT_EQ(readBytes(dir.file("DJ.PRN")), e2e::smallDataFile());
}

TEST(Signals, WithoutATerminalATerminationSignalEndsTheProgramByThatSignal) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    TempDir dir;
    writeBytes(dir.file("DJ.PRN"), e2e::smallDataFile());
    WorkstationProcess w(dir, "W");
    ASSERT_TRUE(w.answer("\n"));  // at the days-back question
    ::kill(w.pid(), sig);
    EXPECT_EQ(w.finish(), 128 + sig);
    EXPECT_EQ(w.errors(), "");
    EXPECT_EQ(dir.entryCount(), 3u) << "the data file, the transcript, standard error";
  }
}

// The workstation adds a day to a long file and gets `sig` as soon as its
// temporary file appears. Returns its status; `inTime`: the signal came
// while the write was under way (the file as it was).
int signalDuringAdd(const TempDir& dir, int sig, bool& inTime) {
  const std::string before = readBytes(dir.file("DJ.PRN"));
  WorkstationProcess w(dir, "W");
  inTime = false;
  if (!w.answer("\n\n")) return -1;
  const auto addADay = [&] {
    w.type("1\n870201\n11\n11\n11\n11\n11\n\n\n");
    return w.pid();
  };
  const bool sent = !signalAtTemporary(dir.path(), addADay, sig).empty();
  const int status = w.finish();
  inTime = sent && readBytes(dir.file("DJ.PRN")) == before;
  return status;
}

TEST(Signals, DuringAWriteNoTemporaryIsLeftAndOneOfAKilledRunGoesAtTheNextWrite) {
  for (const int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    bool inTime = false;
    for (int days = 400000; !inTime && days <= 1600000; days *= 2) {
      TempDir dir;
      writeBytes(dir.file("DJ.PRN"), test::sampleDataFile(days));
      const int status = signalDuringAdd(dir, sig, inTime);
      if (!inTime) continue;  // the write was done first: a longer file
      EXPECT_EQ(status, 128 + sig);
      if (sig != SIGKILL) {
        EXPECT_TRUE(temporariesIn(dir.path()).empty());
        continue;
      }
      EXPECT_EQ(temporariesIn(dir.path()).size(), 1u) << "nothing runs at SIGKILL";
      const Outcome next = runWorkstation(dir, "\n\n1\n870202\n22\n22\n22\n22\n22\n\n\n6\n");
      EXPECT_EQ(next.status, 0) << next.errors;
      EXPECT_TRUE(temporariesIn(dir.path()).empty()) << "the next write removes it";
      EXPECT_EQ(readDataFileDays(readBytes(dir.file("DJ.PRN"))).days.size(), static_cast<size_t>(days) + 1);
    }
    EXPECT_TRUE(inTime) << "no write lasted long enough to be interrupted";
  }
}

// In a real terminal the terminal's own handler is there too: SIGTERM in the
// middle of a write removes the temporary and gives the terminal back.
TEST(Signals, InATerminalDuringAWriteTheTemporaryGoesAndTheTerminalComesBack) {
  if (!e2e::haveTmux()) GTEST_SKIP() << "tmux missing";
  bool inTime = false;
  for (int days = 400000; !inTime && days <= 1600000; days *= 2) {
    const std::string file = test::sampleDataFile(days);
    e2e::PaneRun r(80, 25, file);
    ASSERT_TRUE(r.toMainMenu());
    ASSERT_TRUE(r.typeADay());
    const pid_t pid = static_cast<pid_t>(std::stol(r.file("pid.txt")));
    const auto write = [&] {
      r.tmux.keys("Enter");
      return pid;
    };
    const bool sent = !signalAtTemporary(r.dir.path(), write, SIGTERM).empty();
    r.expectTerminalGivenBack("143");
    inTime = sent && readBytes(r.dir.file("DJ.PRN")) == file;
    if (inTime) {
      EXPECT_TRUE(temporariesIn(r.dir.path()).empty());
    }
  }
  EXPECT_TRUE(inTime) << "no write lasted long enough to be interrupted";
}

// Sparse files of 1 GiB: one of another kind, one a picture with data far
// beyond its header's length. The program is limited to far less address
// space than either.
TEST(BoundedReads, AHugeFileAtTheViewerAndTheCompanionCommandUnderAnAddressSpaceLimit) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
  TempDir dir;
  writeBytes(dir.file("DJ.PRN"), e2e::smallDataFile());
  writeBytes(dir.file("HUGE.BAS"), "not a picture");
  writeBytes(dir.file("BIG.BAS"), blankPicture());
  for (const char* name : {"HUGE.BAS", "BIG.BAS"}) std::filesystem::resize_file(dir.file(name), std::uintmax_t{1} << 30);
  auto limited = [] {
    rlimit lim{rlim_t{256} << 20, rlim_t{256} << 20};
    ::setrlimit(RLIMIT_AS, &lim);
  };
  const Outcome huge = runWorkstation(dir, "\n\n4\nHUGE\n", limited);
  EXPECT_EQ(huge.status, 1);
  EXPECT_NE(huge.transcript.find("\nBad file mode\n"), std::string::npos);
  EXPECT_EQ(huge.errors, "quorvante: HUGE.BAS: not a picture file: its first byte is not 0xFD (Bad file mode)\n");
  const Outcome big = runWorkstation(dir, "\n\n4\nBIG\n\n6\n", limited);
  EXPECT_EQ(big.status, 0) << big.errors;

  for (const char* name : {"HUGE", "BIG"}) {
    const pid_t pid = e2e::startIn(dir, {e2e::kCompanion, "png", name, std::string(name) + ".png"}, -1,
                                   dir.file("tool.out"), dir.file("tool.err"), limited);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const bool picture = std::string(name) == "BIG";
    EXPECT_EQ(e2e::shellStatus(status), picture ? 0 : 1) << readBytes(dir.file("tool.err"));
    if (!picture) {
      EXPECT_NE(readBytes(dir.file("tool.err")).find("HUGE.BAS: Bad file mode"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace qv
