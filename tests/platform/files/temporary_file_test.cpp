// Temporary files of real writes in real processes: a termination signal in
// the middle of a write removes the temporary before the process ends, one
// left by a killed process goes at the next write, one that a running
// process owns stays; a device out of file slots is "Too many files".
#include "platform/files/temporary_file.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/common/program_end.h"
#include "platform/files/file_services.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/temporary_files.h"

namespace qv {
namespace {

using test::readBytes;
using test::signalAtTemporary;
using test::TempDir;
using test::writeBytes;

std::set<std::string> namesIn(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  return names;
}

TEST(AbandonedTemporaries, TheNextWriteRemovesThoseOfEndedProcessesOnly) {
  TempDir dir;
  const std::string dead = std::to_string(test::endedProcessId());
  test::StayingChild running;
  const std::string live = std::to_string(running.pid());
  // A process this one cannot see (another machine, another PID namespace)
  // still holds its temporary's lock although its number is free here.
  const std::string unseen = ".qvtmp-" + std::to_string(test::endedProcessId()) + "-unseen";
  writeBytes(dir.file(unseen), "x");
  test::StayingChild holder([&] {
    const int fd = ::open(dir.file(unseen).c_str(), O_RDONLY);
    ::flock(fd, LOCK_EX);  // kept until the process ends
  });
  const std::set<std::string> kept = {
      "DJ.PRN",
      unseen,
      ".qvtmp-" + live + "-abcdef",                       // its process still runs
      ".qvtmp-" + std::to_string(::getpid()) + "-mine00",  // this very process
      ".qvtmp-XXXXXX",                                    // not a name these writes make
      ".qvtmp-" + dead + "-toolong",
      "qvtmp-" + dead + "-abcdef",
  };
  for (const std::string& name : kept) writeBytes(dir.file(name), "x");
  writeBytes(dir.file(".qvtmp-" + dead + "-abcdef"), "left by a killed write");
  writeFileAtomically(dir.file("DJ.PRN"), "new");
  EXPECT_EQ(namesIn(dir), kept);
  EXPECT_EQ(readBytes(dir.file("DJ.PRN")), "new");
}

// Writes `bytes` over dir/DJ.PRN in a child and sends it `sig` as soon as its
// temporary file appears. Returns the child's wait status; `caught` tells
// whether the signal came before the write was done.
int signalDuringWrite(const TempDir& dir, const std::string& bytes, int sig, bool ownHandler, bool& caught) {
  pid_t pid = -1;
  const auto startWrite = [&] {
    pid = ::fork();
    if (pid == 0) {
      rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      if (ownHandler) std::signal(sig, [](int) { ::_exit(42); });  // as the terminal's handler would end it
      try {
        writeFileAtomically(dir.file("DJ.PRN"), bytes);
      } catch (...) {
      }
      ::_exit(0);
    }
    return pid;
  };
  caught = !signalAtTemporary(dir.path(), startWrite, sig, 10000).empty();
  int status = 0;
  ::waitpid(pid, &status, 0);
  caught = caught && readBytes(dir.file("DJ.PRN")) == "old";
  return status;
}

TEST(TemporaryFile, ATerminationSignalDuringAWriteRemovesItBeforeTheEnd) {
  struct Case {
    int sig;
    bool ownHandler;
  };
  for (const Case c : {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGHUP, false}, Case{SIGQUIT, false},
                       Case{SIGTERM, true}}) {
    SCOPED_TRACE(std::string(strsignal(c.sig)) + (c.ownHandler ? ", with a handler of the program's own" : ""));
    bool caught = false;
    for (size_t size = size_t{32} << 20; !caught && size <= (size_t{256} << 20); size *= 2) {
      TempDir dir;
      writeBytes(dir.file("DJ.PRN"), "old");
      const int status = signalDuringWrite(dir, std::string(size, 'D'), c.sig, c.ownHandler, caught);
      if (!caught) continue;  // the write was done first: try a longer one
      if (c.ownHandler) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << "the handler that was there runs after";
      } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << "the signal ends it as before";
      }
      EXPECT_EQ(namesIn(dir), std::set<std::string>{"DJ.PRN"});
      EXPECT_EQ(readBytes(dir.file("DJ.PRN")), "old");
    }
    EXPECT_TRUE(caught) << "no write lasted long enough to be interrupted";
  }
}

TEST(TemporaryFile, OneLeftByAKilledWriteGoesAtTheNextWrite) {
  bool caught = false;
  for (size_t size = size_t{32} << 20; !caught && size <= (size_t{256} << 20); size *= 2) {
    TempDir dir;
    writeBytes(dir.file("DJ.PRN"), "old");
    signalDuringWrite(dir, std::string(size, 'D'), SIGKILL, false, caught);
    if (!caught) continue;
    EXPECT_EQ(namesIn(dir).size(), 2u) << "nothing can clean up after SIGKILL at once";
    writeFileAtomically(dir.file("CHART1.BAS"), "picture");
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"CHART1.BAS", "DJ.PRN"}));
  }
  EXPECT_TRUE(caught) << "no write lasted long enough to be interrupted";
}

// A small file system of its own (tmpfs, in a mount namespace of the child
// only, so nothing outlives the test) either out of file slots or out of
// space. Needs the right to mount: skipped without it.
TEST(TemporaryFile, AFileSystemOutOfFileSlotsIsTooManyFilesAndOutOfSpaceDiskFull) {
  struct Case {
    const char* options;
    size_t bytes;
    const char* message;
  };
  for (const Case& c : {Case{"size=1m,nr_inodes=4", 10, "Too many files"}, Case{"size=64k", 1 << 20, "Disk full"}}) {
    TempDir dir;
    const std::string mountPoint = dir.file("fs");
    std::filesystem::create_directory(mountPoint);
    const auto outcome = test::runInChild([] {}, [&] {
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, c.options) != 0)
        failWith("(cannot mount)");
      // Use every file slot there is.
      for (int i = 0; i < 100; ++i) {
        const int fd = ::open((mountPoint + "/f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0600);
        if (fd < 0 || std::string_view(c.message) != "Too many files") break;
        ::close(fd);
      }
      writeFileAtomically(mountPoint + "/DJ.PRN", std::string(c.bytes, 'D'));
    });
    if (outcome.message == "(cannot mount)") GTEST_SKIP() << "no right to mount a file system here";
    EXPECT_FALSE(outcome.crashed) << c.options;
    EXPECT_EQ(outcome.message, c.message) << c.options;
    EXPECT_NE(outcome.detail.find("No space left on device"), std::string::npos) << outcome.detail;
  }
}

}  // namespace
}  // namespace qv
