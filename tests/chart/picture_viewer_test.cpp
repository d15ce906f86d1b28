// The picture viewer: the directory listing's entries and lines, and showing
// a saved picture until Enter.
#include "chart/picture_viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "chart/picture_file.h"
#include "chart_picture.h"
#include "platform/common/program_end.h"
#include "support/recording_session.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::RecordingSession;
using test::TempDir;

// The name is split at its last dot, as "a.tar.gz" shows, and the parts are padded to 8 and 3
// characters. A part that is too long keeps its start and ends in "~". Padding counts screen
// characters, not bytes: the five bytes of "caf\xC3\xA9" become four characters and four blanks.
TEST(ListingEntry, TwelveCharactersInEightDotThree) {
  const std::pair<std::string, std::string> cases[] = {
      {"DJ.PRN", "DJ      .PRN"},
      {"CHART1.BAS", "CHART1  .BAS"},
      {"README", "README      "},
      {"ABCDEFGH.XYZ", "ABCDEFGH.XYZ"},
      {"averylongname.html", "averylo~.ht~"},
      {"a.tar.gz", "a.tar   .gz "},
      {"x.", "x           "},
      {"ctl\x01\x1b[2J.txt", "ctl??[2J.txt"},  // an escape sequence in a name never reaches the screen as one
      {"del\x7f", "del?        "},
      {"caf\xC3\xA9.bas", "caf\x82    .bas"},  // UTF-8 on disk, code page 437 on the screen
      {"\xFF\xFE.bas", "??      .bas"},          // bytes that are no UTF-8
      {"\xE2\x82\xAC.bas", "?       .bas"},         // a character code page 437 lacks
  };
  for (const auto& [name, entry] : cases) EXPECT_EQ(listingEntry(name), entry) << name;
}

std::vector<std::string> namesFor(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("PIC" + std::to_string(i) + ".BAS");
  return names;
}

void createFiles(const TempDir& dir, const std::vector<std::string>& names) {
  for (const std::string& n : names) test::writeBytes(dir.file(n), "x");
}

TEST(ListFiles, SixEntriesALineThenALineEnd) {
  TempDir dir(true);
  const std::vector<std::string> names = namesFor(7);
  createFiles(dir, names);
  std::filesystem::create_directory(dir.file("SUBDIR"));
  test::writeBytes(dir.file(".hidden"), "x");

  RecordingSession r;
  r.screen.enterGraphicsMode();
  listFiles(r.session);

  const std::string line1 = r.row(1);
  const std::string line2 = r.row(2);
  // A set, because the test does not depend on the order of the entries.
  std::set<std::string> shown;
  for (int k = 0; k < 6; ++k) {
    // Each place is 13 columns wide, 12 for the entry and one blank, so the sixth starts at index
    // 65 and six places take 78 of the 80 columns.
    shown.insert(line1.substr(static_cast<size_t>(13 * k), 12));
    if (k < 5) {
      EXPECT_EQ(line1[static_cast<size_t>(13 * k + 12)], ' ') << k;
    }
  }
  shown.insert(line2.substr(0, 12));
  EXPECT_EQ(line1.substr(78), "  ");
  EXPECT_EQ(line2.substr(12), std::string(68, ' '));
  std::set<std::string> expected;
  for (const std::string& n : names) expected.insert(listingEntry(n));
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(r.screen.cursorRow(), 3);
  EXPECT_EQ(r.screen.cursorColumn(), 1);
}

TEST(ListFiles, ExactlySixEndOnTheirOwnLineEnd) {
  TempDir dir(true);
  createFiles(dir, namesFor(6));
  RecordingSession r;
  listFiles(r.session);
  // A full line is ended once; a second line end after the last file would leave the cursor on row
  // 3.
  EXPECT_EQ(r.screen.cursorRow(), 2);
  EXPECT_EQ(r.screen.cursorColumn(), 1);
  EXPECT_EQ(r.row(2), std::string(80, ' '));
}

TEST(ListFiles, LongListingScrolls) {
  TempDir dir(true);
  createFiles(dir, namesFor(6 * 26));
  RecordingSession r;
  r.screen.enterGraphicsMode();
  listFiles(r.session);
  EXPECT_EQ(r.screen.cursorRow(), 24);
  EXPECT_EQ(r.row(24), std::string(80, ' '));
  EXPECT_EQ(r.row(23).substr(0, 3), "PIC");
}

TEST(ListFiles, EmptyDirectoryIsFileNotFound) {
  TempDir dir(true);
  std::filesystem::create_directory(dir.file("only-a-directory"));
  RecordingSession r;
  try {
    listFiles(r.session);
    // Without this the test would pass when nothing is thrown.
    FAIL() << "listing an empty directory went on";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.message, "File not found");
  }
}

TEST(ViewPicture, ListsAsksShowsAndWaitsForEnter) {
  TempDir dir(true);
  test::ExpectedImage picture;
  picture.frame();
  picture.shallowLine(0, 0, 639, 199);
  picture.text(3, 3, "SAVED");
  savePicture("P1", picture.image);
  test::writeBytes(dir.file("DJ.PRN"), "data");

  RecordingSession v({"P1", ""});
  viewPicture(v.session);

  // Must hold before the checks below, which look at the screen and cursor of single questions by
  // index.
  ASSERT_EQ(v.questions(), 2u);
  // The listing from row 1, the question at row 15, column 10.
  const std::string listed = v.row(1, 0);
  EXPECT_TRUE(listed.substr(0, 25) == "DJ      .PRN P1      .BAS" || listed.substr(0, 25) == "P1      .BAS DJ      .PRN")
      << listed;
  EXPECT_EQ(test::cells(v.row(15, 0), 10, 24), "name of picture file?:? ");
  // Then the picture over everything, and "? " where the cursor stood.
  EXPECT_EQ(v.presenter.cursors[1], std::make_pair(16, 3));
  // The name's line end moves the cursor from row 15 to row 16, and loading the picture leaves it
  // there.
  test::ExpectedImage shown = picture;
  shown.text(16, 1, "? ");
  EXPECT_TRUE(test::sameImage(v.screen.image(), shown.image));
  // The menu that follows stays on the graphics screen.
  EXPECT_TRUE(v.screen.graphicsShown());
}

}  // namespace
}  // namespace qv
