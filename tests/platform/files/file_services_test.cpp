// File services against the real file system: reading, all-or-nothing
// replacement under real failures (file-size limit, descriptor limit, a full
// device, a missing directory), and the directory listing.
#include "platform/files/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/files/file_errors.h"
#include "platform/common/program_end.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

std::string endMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProgramEnd& e) {
    return e.message;
  }
  return "(no end)";
}

TEST(ReadWholeFile, GivesEveryByteAndTellsMissingFromPresent) {
  TempDir dir;
  const std::string bytes("\x20\x38\r\n\0\x1A tail", 10);
  writeBytes(dir.file("A.PRN"), bytes);
  EXPECT_EQ(readWholeFile(dir.file("A.PRN")), bytes);
  writeBytes(dir.file("EMPTY"), "");
  EXPECT_EQ(readWholeFile(dir.file("EMPTY")), std::string());
  EXPECT_EQ(readWholeFile(dir.file("MISSING")), std::nullopt);
  EXPECT_EQ(readWholeFile(dir.file("MISSING/X")), std::nullopt);
  // A directory is not a loadable file.
  EXPECT_EQ(readWholeFile(dir.path().string()), std::nullopt);
}

TEST(WriteFileAtomically, CreatesReplacesAndLeavesNoTemporaryBehind) {
  TempDir dir;
  const std::string name = dir.file("DJ.PRN");
  writeFileAtomically(name, "first\x1A");
  EXPECT_EQ(readBytes(name), "first\x1A");
  ::chmod(name.c_str(), 0640);
  writeFileAtomically(name, "second, longer\x1A");
  EXPECT_EQ(readBytes(name), "second, longer\x1A");
  struct stat st {};
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
  EXPECT_EQ(dir.entryCount(), 1u);
}

TEST(WriteFileAtomically, ReplacesTheFileBehindASymbolicLink) {
  TempDir dir;
  writeBytes(dir.file("real.prn"), "old");
  std::filesystem::create_symlink("real.prn", dir.path() / "DJ.PRN");
  writeFileAtomically(dir.file("DJ.PRN"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "DJ.PRN"));
  EXPECT_EQ(readBytes(dir.file("real.prn")), "new");
}

TEST(WriteFileAtomically, BadNamesEndTheProgram) {
  TempDir dir;
  EXPECT_EQ(endMessage([&] { writeFileAtomically(dir.file("NO/SUCH/DIR.PRN"), "x"); }), "Bad file name");
  EXPECT_EQ(endMessage([&] { writeFileAtomically(dir.path().string(), "x"); }), "Bad file name");
  EXPECT_EQ(endMessage([&] { writeFileAtomically(std::string("A\0B", 3), "x"); }), "Bad file name");
  EXPECT_EQ(endMessage([&] { writeFileAtomically(dir.file(std::string(300, 'N')), "x"); }), "Bad file name");
}

// The cases where the disk fills (a file-size limit makes it real even for
// root) or no descriptor is left: the old file stays byte for byte and no
// temporary file is left beside it.
TEST(WriteFileAtomically, FailuresLeaveTheOldFileWhole) {
  struct Case {
    const char* what;
    std::function<void()> limit;
    std::string message;
  };
  const std::string big(100000, 'D');
  const Case cases[] = {
      {"file size limit", [] { test::limitFileSize(4096); }, "Disk full"},
      {"no descriptors left",
       [] {
         rlimit lim{3, 3};  // stdin, stdout, stderr: nothing left for the temporary file
         ::setrlimit(RLIMIT_NOFILE, &lim);
       },
       "Too many files"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string name = dir.file("DJ.PRN");
    const std::string old = " 860105 \r\n 250.5 \r\n\x1A";
    writeBytes(name, old);
    auto outcome = test::runInChild([&] { c.limit(); }, [&] { writeFileAtomically(name, big); });
    EXPECT_FALSE(outcome.crashed) << c.what;
    EXPECT_TRUE(outcome.ended) << c.what;
    EXPECT_EQ(outcome.message, c.message) << c.what;
    EXPECT_EQ(readBytes(name), old) << c.what;
    EXPECT_EQ(dir.entryCount(), 1u) << c.what << ": the temporary file was left behind";
  }
}

TEST(CreateFileAtomically, CreatesButNeverReplaces) {
  TempDir dir;
  const std::string name = dir.file("OUT.PRN");
  EXPECT_TRUE(createFileAtomically(name, "new\x1A"));
  EXPECT_EQ(readBytes(name), "new\x1A");
  EXPECT_FALSE(createFileAtomically(name, "other"));
  EXPECT_EQ(readBytes(name), "new\x1A");
  // A dangling link is a name in use too: following it would create a file elsewhere.
  std::filesystem::create_symlink("nowhere", dir.path() / "LINK.PRN");
  EXPECT_FALSE(createFileAtomically(dir.file("LINK.PRN"), "x"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
  EXPECT_EQ(dir.entryCount(), 2u) << "a temporary file was left behind";
  EXPECT_EQ(endMessage([&] { createFileAtomically(dir.file("NO/DIR.PRN"), "x"); }), "Bad file name");
}

// A read-only data file, or a directory the user may not write: the write
// fails, the old file stays. Root may write anything, so a root test run
// drops to an ordinary user in the child.
TEST(WriteFileAtomically, ReadOnlyFilesAndDirectoriesAreLeftAlone) {
  auto asOrdinaryUser = [] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(4);
  };
  struct Case {
    const char* what;
    mode_t dirMode, fileMode;
  };
  for (const Case& c : {Case{"read-only file", 0777, 0444}, Case{"read-only directory", 0555, 0666}}) {
    TempDir dir;
    const std::string name = dir.file("DJ.PRN");
    writeBytes(name, "old\x1A");
    ::chmod(name.c_str(), c.fileMode);
    ::chmod(dir.path().c_str(), c.dirMode);
    auto outcome = test::runInChild(asOrdinaryUser, [&] { writeFileAtomically(name, "new\x1A"); });
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_FALSE(outcome.crashed) << c.what;
    EXPECT_EQ(outcome.message, "Device I/O Error") << c.what;
    EXPECT_EQ(readBytes(name), "old\x1A") << c.what;
    EXPECT_EQ(dir.entryCount(), 1u) << c.what;
  }
}

TEST(WriteAllBytes, AFullDeviceIsADiskFull) {
  int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "/dev/full is not available";
  const int err = writeAllBytes(fd, std::string(10000, 'x'));
  ::close(fd);
  EXPECT_EQ(err, ENOSPC);
  EXPECT_EQ(writeErrorMessage(err), "Disk full");
}

TEST(ListDirectory, OrdinaryVisibleFilesOnly) {
  TempDir dir(/*enter=*/true);
  writeBytes("DJ.PRN", "x");
  writeBytes("CHART.BAS", "x");
  writeBytes(".hidden", "x");
  std::filesystem::create_directory("SUBDIR");
  std::filesystem::create_symlink("DJ.PRN", "LINK.PRN");
  std::filesystem::create_symlink("SUBDIR", "DIRLINK");
  auto names = listDirectory();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CHART.BAS", "DJ.PRN", "LINK.PRN"}));
}

}  // namespace
}  // namespace qv
