// Reading a file whole into FileBytes, and FileBytes read from pages of its
// own behaving as the string it stands for.
#include "platform/files/file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/file_services.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TempDir;
using test::writeBytes;

// Bytes of every value, `size` of them, the same for the same seed.
std::string patternBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

// Sizes on either side of a huge page and of two, where the pages change kind.
TEST(ReadFileBytes, GivesWhatReadWholeFileGivesForEverySize) {
  TempDir dir;
  const size_t huge = size_t{2} << 20;
  for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, huge - 1, huge, huge + 1, 2 * huge + 4097, 5 * huge + 123}) {
    const std::string bytes = patternBytes(size, static_cast<unsigned>(size));
    writeBytes(dir.file("A.PRN"), bytes);
    for (bool ordinaryOnly : {false, true}) {
      const std::optional<FileBytes> read = readFileBytes(dir.file("A.PRN"), ordinaryOnly);
      ASSERT_TRUE(read.has_value());
      ASSERT_EQ(read->size(), size);
      EXPECT_TRUE(read->view() == bytes) << size;
    }
  }
  EXPECT_EQ(readFileBytes(dir.file("MISSING"), true), std::nullopt);
  EXPECT_EQ(readFileBytes(dir.path().string(), false), std::nullopt);
}

// Memory is sized from the file's size when it is opened; what is added
// before the reading is read too.
TEST(ReadFileBytes, AFileThatGrowsAfterItsSizeWasTakenIsReadToItsEnd) {
  TempDir dir;
  const std::string name = dir.file("A.PRN");
  const std::string first = patternBytes((size_t{2} << 20) + 10, 1), more = patternBytes(70000, 2);
  writeBytes(name, first);
  std::optional<InputFile> in = InputFile::open(name, true);
  ASSERT_TRUE(in.has_value());
  const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, more.data(), more.size()), static_cast<ssize_t>(more.size()));
  ::close(fd);
  EXPECT_TRUE(in->readRestAsBytes() == first + more);
}

// The same changes on a string and on FileBytes held in pages (or in a
// string, for the small size) leave the same bytes.
TEST(FileBytes, ChangedLikeTheStringItHolds) {
  using Change = std::function<void(FileBytes&, std::string&)>;
  const std::vector<std::pair<const char*, Change>> changes = {
      {"keep", [](FileBytes& b, std::string& s) { b.keep(s.size() - 7); s.resize(s.size() - 7); }},
      {"assign", [](FileBytes& b, std::string& s) { b.assign("other"); s = "other"; }},
      {"copy", [](FileBytes& b, std::string&) { const FileBytes copy(b); b = copy; }},
      {"move", [](FileBytes& b, std::string&) { FileBytes moved(std::move(b)); b = std::move(moved); }},
      {"take", [](FileBytes& b, std::string&) { b = std::move(b).take(); }},
  };
  for (size_t size : {size_t{100}, (size_t{2} << 20) + 5000}) {
    for (const auto& [what, change] : changes) {
      std::string expected = patternBytes(size, 7);
      FileBytes bytes = FileBytes::withRoom(size + 40);
      std::copy(expected.begin(), expected.end(), bytes.room());
      bytes.keep(size);
      change(bytes, expected);
      EXPECT_TRUE(bytes == expected) << what << " on " << size << " bytes";
      EXPECT_EQ(static_cast<std::string>(bytes), expected) << what;
      EXPECT_EQ(bytes + "|", expected + "|") << what;
    }
  }
}

}  // namespace
}  // namespace qv
