// What a name is, whether two names are one file, and the system's error
// number carried beside the program's message.
#include "platform/files/file_probe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/files/file_services.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TempDir;
using test::writeBytes;

TEST(FileProbe, KindsAndIdentities) {
  TempDir dir;
  writeBytes(dir.file("a"), "x");
  // The link is compared with its target below, so the probe has to describe the file a link leads
  // to, not the link.
  std::filesystem::create_symlink(dir.file("a"), dir.file("link"));
  std::filesystem::create_hard_link(dir.file("a"), dir.file("hard"));
  // Same contents as "a" but a file of its own: equal bytes must not make two names one file.
  writeBytes(dir.file("b"), "x");
  // Nothing holds the other end, so a probe that opened the pipe in blocking mode would hang here.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  EXPECT_EQ(probeFile(dir.file("a")).kind, FileKind::Regular);
  EXPECT_EQ(probeFile(dir.path().string()).kind, FileKind::Directory);
  EXPECT_EQ(probeFile(dir.file("fifo")).kind, FileKind::Pipe);
  EXPECT_EQ(probeFile("/dev/null").kind, FileKind::Device);
  const FileProbe missing = probeFile(dir.file("none"));
  EXPECT_FALSE(missing.exists());
  EXPECT_EQ(missing.systemError, ENOENT);
  EXPECT_TRUE(probeFile(dir.file("link")).sameFileAs(probeFile(dir.file("a"))));
  EXPECT_TRUE(probeFile(dir.file("hard")).sameFileAs(probeFile(dir.file("a"))));
  EXPECT_FALSE(probeFile(dir.file("b")).sameFileAs(probeFile(dir.file("a"))));
  EXPECT_FALSE(missing.sameFileAs(probeFile(dir.file("none")))) << "two missing names are not one file";
  EXPECT_EQ(systemErrorText(EACCES), "Permission denied");
}

TEST(FileError, CarriesTheSystemsErrorNumberBesideTheMessage) {
  TempDir dir;
  try {
    // The directory "no/such" does not exist, so the system refuses with ENOENT.
    writeFileAtomically(dir.file("no/such/OUT.PRN"), "x");
    ADD_FAILURE() << "written";
  } catch (const FileError& e) {
    EXPECT_EQ(e.message, "Bad file name") << "the program's own message stays";
    EXPECT_EQ(e.systemError, ENOENT);
  }
  try {
    // The explicit length 3 keeps the zero byte and the "y"; without it the string would end at
    // "x", an ordinary missing name.
    readWholeFile(std::string("x\0y", 3));
    // FileError is also a ProgramEnd, so its handler must come first or the one below would take
    // both.
    ADD_FAILURE() << "read";
  } catch (const FileError&) {
    ADD_FAILURE() << "a name the program refuses itself has no system error";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.message, "Bad file name");
  }
}

}  // namespace
}  // namespace qv
