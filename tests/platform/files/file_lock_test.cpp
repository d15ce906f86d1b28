// The data file's lock between real processes: a second taker waits and then
// gives up with the system's message, takes it once it is given back, and a
// taker whose file was replaced while it waited locks the new file.
#include "platform/files/file_lock.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "platform/common/program_end.h"
#include "platform/files/file_services.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using namespace std::chrono_literals;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// A child process that takes the lock of `name`, says whether it holds it,
// and keeps it until told to let go; `beforeLettingGo` runs while it still
// holds it.
class LockHolder {
 public:
  explicit LockHolder(const std::string& name, std::function<void()> beforeLettingGo = {}) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      char said = 'E';
      try {
        const FileLock lock(name);
        said = lock.held() ? 'H' : 'N';
        [[maybe_unused]] ssize_t w = ::write(ready[1], &said, 1);
        [[maybe_unused]] ssize_t r = ::read(release[0], &said, 1);
        if (beforeLettingGo) beforeLettingGo();
      } catch (...) {
        [[maybe_unused]] ssize_t w = ::write(ready[1], &said, 1);
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    ready_ = ready[0];
  }
  ~LockHolder() { letGo(); }

  // 'H' held, 'N' nothing to hold, 'E' it ended; waits for the answer.
  char state() {
    if (state_ == 0 && ::read(ready_, &state_, 1) != 1) state_ = 'E';
    return state_;
  }
  void letGo() {
    if (pid_ <= 0) return;
    // A byte, not the end of the pipe: a later holder's process has the pipe open too.
    [[maybe_unused]] ssize_t w = ::write(release_, "x", 1);
    ::close(release_);
    ::close(ready_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1, ready_ = -1;
  char state_ = 0;
};

std::string endOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProgramEnd& e) {
    return describeEnd(e);
  }
  return "(no end)";
}

TEST(FileLock, ASecondTakerWaitsGivesUpWithTheMessageAndTakesItOnceFree) {
  TempDir dir;
  const std::string name = dir.file("DJ.PRN");
  writeBytes(name, "x");
  LockHolder holder(name);
  ASSERT_EQ(holder.state(), 'H');
  EXPECT_EQ(endOf([&] { FileLock(name, 100ms); }),
            name + ": in use by another program (still locked after 100 ms) (Device I/O Error)");
  holder.letGo();
  const FileLock mine(name, 100ms);
  EXPECT_TRUE(mine.held());
}

TEST(FileLock, ATakerWhoseFileWasReplacedMeanwhileLocksTheNewFile) {
  TempDir dir;
  const std::string name = dir.file("DJ.PRN");
  writeBytes(name, "old");
  // The first holder writes a new file in the old one's place before it lets go.
  LockHolder first(name, [&] { writeFileAtomically(name, "new"); });
  ASSERT_EQ(first.state(), 'H');
  LockHolder second(name);  // waits on the old file
  first.letGo();
  ASSERT_EQ(second.state(), 'H');
  EXPECT_EQ(readBytes(name), "new");
  // The second holds the file now in place, so a third must wait.
  EXPECT_NE(endOf([&] { FileLock(name, 50ms); }).find("in use by another program"), std::string::npos);
  second.letGo();
  EXPECT_TRUE(FileLock(name, 50ms).held());
}

TEST(FileLock, ThroughALinkItIsTheLockOfTheFileLinkedTo) {
  TempDir dir;
  writeBytes(dir.file("real.prn"), "x");
  std::filesystem::create_symlink("real.prn", dir.path() / "DJ.PRN");
  LockHolder holder(dir.file("DJ.PRN"));
  ASSERT_EQ(holder.state(), 'H');
  EXPECT_NE(endOf([&] { FileLock(dir.file("real.prn"), 50ms); }), "(no end)");
}

TEST(FileLock, NothingIsHeldWhereThereIsNoRegularFile) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("PIPE").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path() / "DIR");
  for (const char* name : {"MISSING.PRN", "PIPE", "DIR"}) EXPECT_FALSE(FileLock(dir.file(name)).held()) << name;
}

// A caller that keeps what it was about to write is told of the wait with
// the termination signals already caught: one raised then ends the wait as
// a ProgramEnd naming it, the lock not taken, and the signals' actions are
// as they were afterwards. The lock given back instead, it is taken.
TEST(FileLock, ASignalDuringTheWaitEndsItForACallerThatKeepsItsWrite) {
  TempDir dir;
  const std::string name = dir.file("DJ.PRN");
  writeBytes(name, "x");
  for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    LockHolder holder(name);
    ASSERT_EQ(holder.state(), 'H');
    struct sigaction before {};
    ::sigaction(sig, nullptr, &before);
    int told = 0;
    ProgramEnd end;
    try {
      const FileLock lock(name, 10s, [&] {
        ++told;
        ::raise(sig);
      });
      ADD_FAILURE() << "the wait went on";
    } catch (const ProgramEnd& e) {
      end = e;
    }
    EXPECT_EQ(told, 1);
    EXPECT_EQ(end.reason, EndReason::Signal);
    EXPECT_EQ(end.signal, sig);
    EXPECT_EQ(end.file, name);
    EXPECT_EQ(end.cause, std::string("ended by SIG") + sigabbrev_np(sig) + " while waiting for another program's lock on it");
    struct sigaction after {};
    ::sigaction(sig, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
  }
  LockHolder holder(name);
  ASSERT_EQ(holder.state(), 'H');
  int told = 0;
  const FileLock lock(name, 10s, [&] {
    ++told;
    holder.letGo();
  });
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(lock.held());
}

}  // namespace
}  // namespace qv
