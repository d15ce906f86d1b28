// Picture files: the bytes written, reading them back, every way a file or a
// name is refused, and how typed names become file names.
#include "chart/picture_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/common/program_end.h"
#include "support/scripted_keys.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::Harness;
using test::TempDir;

ScreenImage patterned() {
  ScreenImage image;
  for (size_t i = 0; i < ScreenImage::kBytes; ++i) image.bytes()[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return image;
}

std::string endMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.reason, EndReason::Error);
    return e.message;
  }
  return "(no end)";
}

TEST(PictureFile, EncodedBytes) {
  const ScreenImage image = patterned();
  const std::string file = encodePicture(image);
  ASSERT_EQ(file.size(), 16512u);
  EXPECT_EQ(file.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\x00\x40", 7));
  EXPECT_EQ(file.substr(7, 16384), std::string(image.bytes().begin(), image.bytes().end()));
  EXPECT_EQ(file[7 + 16384], '\x1A');
  EXPECT_EQ(file.substr(7 + 16384 + 1), std::string(120, '\0'));
}

TEST(PictureFile, SavedUnderANameWithoutExtensionAndViewedAgain) {
  TempDir dir(true);
  const ScreenImage image = patterned();
  savePicture("CHART1", image);
  EXPECT_EQ(test::readBytes(dir.file("CHART1.BAS")), encodePicture(image));

  Harness h;
  h.screen.enterGraphicsMode();
  loadPicture("CHART1", h.screen);
  EXPECT_EQ(h.screen.image().bytes(), image.bytes());

  // Saving again replaces the file.
  savePicture("CHART1", ScreenImage{});
  EXPECT_EQ(test::readBytes(dir.file("CHART1.BAS")), encodePicture(ScreenImage{}));
}

TEST(PictureFile, LengthDecidesHowMuchOfTheScreenIsReplaced) {
  const ScreenImage image = patterned();
  std::string file = encodePicture(image);

  // Below 16 384: only the first bytes; the rest of the screen stays.
  file[5] = 100;
  file[6] = 0;
  ScreenImage target;
  target.bytes().fill(0x55);
  decodePicture(file, target);
  for (size_t i = 0; i < ScreenImage::kBytes; ++i) ASSERT_EQ(target.bytes()[i], i < 100 ? image.bytes()[i] : 0x55) << i;

  // Above 16 384: the screen's worth, no more.
  file[5] = '\xFF';
  file[6] = '\xFF';
  ScreenImage whole;
  decodePicture(file, whole);
  EXPECT_EQ(whole.bytes(), image.bytes());

  // Segment, offset, end mark and fill are not looked at; a length of 0 copies nothing.
  std::string odd = encodePicture(image);
  odd[1] = odd[2] = odd[3] = odd[4] = 'x';
  odd.resize(7 + 16384);
  ScreenImage fromOdd;
  decodePicture(odd, fromOdd);
  EXPECT_EQ(fromOdd.bytes(), image.bytes());
  odd[5] = odd[6] = 0;
  ScreenImage untouched;
  untouched.bytes().fill(3);
  decodePicture(odd, untouched);
  EXPECT_EQ(untouched.bytes()[0], 3);
}

TEST(PictureFile, DamagedFilesEndTheProgram) {
  const std::string good = encodePicture(patterned());
  std::string wrongMarker = good;
  wrongMarker[0] = '\xFE';
  struct Case {
    std::string file;
    const char* message;
  };
  const Case cases[] = {
      {wrongMarker, "Bad file mode"},
      {"", "Input past end"},
      {"\xFD", "Input past end"},
      {std::string("\xFD\x00\xB8", 3), "Input past end"},  // 3 bytes
      {std::string("\xFD\x00\xB8\x00\x00\x00", 6), "Input past end"},  // the length's second byte missing
      {good.substr(0, 7 + 16383), "Input past end"},  // one image byte short
  };
  for (const Case& c : cases) {
    ScreenImage image = patterned();
    EXPECT_EQ(endMessage([&] { decodePicture(c.file, image); }), c.message) << c.file.size();
    EXPECT_EQ(image.bytes(), patterned().bytes()) << "a refused file changes nothing";
  }
}

TEST(PictureFile, LoadingMissingOrWrongFiles) {
  TempDir dir(true);
  Harness h;
  h.screen.enterGraphicsMode();
  EXPECT_EQ(endMessage([&] { loadPicture("NOSUCH", h.screen); }), "File not found");
  test::writeBytes(dir.file("X.BAS"), std::string(16512, '\xFE'));
  EXPECT_EQ(endMessage([&] { loadPicture("X", h.screen); }), "Bad file mode");
  std::filesystem::create_directory(dir.file("D.BAS"));
  EXPECT_EQ(endMessage([&] { loadPicture("D", h.screen); }), "File not found");
  EXPECT_EQ(endMessage([&] { savePicture("D", ScreenImage{}); }), "Bad file name");
}

// A link of the picture's name, planted or left dangling, is itself replaced
// by the picture; what it points to, and the directory that holds it, stay
// as they were.
TEST(PictureFile, SavingReplacesALinkOfItsNameNeverWhatItPointsTo) {
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling link" : "link to a file elsewhere");
    TempDir elsewhere;
    TempDir dir(true);
    const std::string victim = elsewhere.file("victim.BAS");
    if (!dangling) test::writeBytes(victim, "someone else's file");
    std::filesystem::create_symlink(victim, dir.file("CHART1.BAS"));
    const ScreenImage image = patterned();
    savePicture("CHART1", image);
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("CHART1.BAS")));
    EXPECT_EQ(test::readBytes(dir.file("CHART1.BAS")), encodePicture(image));
    EXPECT_EQ(dir.entryCount(), 1u) << "no temporary file left here";
    EXPECT_EQ(elsewhere.entryCount(), dangling ? 0u : 1u) << "nothing made where the link pointed";
    if (!dangling) {
      EXPECT_EQ(test::readBytes(victim), "someone else's file");
    }
  }
}

// A long file is read no further than its header says (a sparse 1 GiB file
// costs no more than a picture), and one of another kind no further than
// its first byte.
TEST(PictureFile, ReadingStopsAtWhatTheHeaderAnnounces) {
  TempDir dir;
  auto sparse = [&](const std::string& name, const std::string& start) {
    test::writeBytes(dir.file(name), start);
    std::filesystem::resize_file(dir.file(name), std::uintmax_t{1} << 30);
    return dir.file(name);
  };
  const std::string header = encodePicture(patterned()).substr(0, 7);
  std::string shortHeader = header;
  shortHeader[5] = 100;
  shortHeader[6] = 0;
  EXPECT_EQ(readPictureFile(sparse("WHOLE.BAS", header), true)->size(), 7u + 16384u);
  EXPECT_EQ(readPictureFile(sparse("PART.BAS", shortHeader), true)->size(), 7u + 100u);
  EXPECT_EQ(endMessage([&] { readPictureFile(sparse("OTHER.BAS", "\xFE"), true); }), "Bad file mode");
  EXPECT_EQ(readPictureFile(dir.file("NONE.BAS"), true), std::nullopt);
}

TEST(PictureFile, ExtensionRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"CHART1", "CHART1.BAS"}, {"A.PIC", "A.PIC"},         {"CHART.", "CHART"},
      {"a.b.c", "a.b.c"},       {"dir.x/CHART", "dir.x/CHART.BAS"}, {"/tmp/p.d/x.", "/tmp/p.d/x"},
  };
  for (auto [name, file] : cases) EXPECT_EQ(pictureFileName(name), file) << name;
}

TEST(PictureFile, TypedNamesTheFileSystemCannotTakeAreBadFileNames) {
  const std::string bad[] = {"", ".", "..", ".hidden", "a/b", "../x", std::string("a\0b", 3), "tab\there",
                             "del\x7f", std::string(252, 'N')};
  for (const std::string& name : bad) EXPECT_EQ(endMessage([&] { typedPictureFile(name); }), "Bad file name") << name;

  EXPECT_EQ(typedPictureFile(std::string(251, 'N')), std::string(251, 'N') + ".BAS");  // 255 bytes
  EXPECT_EQ(typedPictureFile("MY CHART"), "MY CHART.BAS");
  // Code page 437 as typed on the screen, UTF-8 on disk.
  EXPECT_EQ(typedPictureFile("caf\x82"), "caf\xC3\xA9.BAS");

  TempDir dir(true);
  EXPECT_EQ(endMessage([&] { savePicture("", ScreenImage{}); }), "Bad file name");
  EXPECT_EQ(dir.entryCount(), 0u);
  savePicture("\x82t\x82.pic", ScreenImage{});
  EXPECT_TRUE(std::filesystem::exists(dir.file("\xC3\xA9t\xC3\xA9.pic")));
}

// A picture never takes the place of the loaded data file, however its name
// was typed (a path, a link on the way), nor of a file keeping its unsaved
// days; names that only look alike are pictures like any other.
TEST(PictureFile, TheLoadedDataFileAndItsUnsavedDaysAreNoPictureName) {
  TempDir dir(true);
  std::filesystem::create_directory(dir.file("data"));
  std::filesystem::create_directory(dir.file("sub"));
  const std::string history = "860105\r\n";
  for (const char* f : {"DJ.PRN", "data/DJ.PRN", "DJ.PRN.unsaved-2"}) test::writeBytes(dir.file(f), history);
  std::filesystem::create_symlink("data/DJ.PRN", dir.file("LINK.PRN"));
  std::filesystem::create_symlink("DJ.PRN", dir.file("HERE.PRN"));
  struct Case {
    std::string dataFile, picture;
    bool refused;
  };
  const Case cases[] = {
      {"DJ.PRN", "DJ.PRN", true},
      {"./DJ.PRN", "DJ.PRN", true},
      {"sub/../DJ.PRN", "DJ.PRN", true},
      {dir.file("DJ.PRN"), "DJ.PRN", true},
      {"data/../DJ.PRN", "DJ.PRN", true},
      {"DJ.PRN", "DJ.PRN.unsaved", true},
      {"DJ.PRN", "DJ.PRN.unsaved-2", true},
      {"DJ.PRN", "DJ.PRN.unsaved-17", true},
      {"LINK.PRN", "LINK.PRN", true},            // the link the name goes through
      {"HERE.PRN", "DJ.PRN", true},              // the file a link of the directory points to
      {"HERE.PRN", "HERE.PRN.unsaved", true},
      {"DJ.PRN", "DJ.PRN.unsaved-0", false},
      {"DJ.PRN", "DJ.PRN.unsavedX", false},
      {"DJ.PRN", "DJ.PRN.unsaved-2x", false},
      {"DJ.PRN", "DJ", false},                   // DJ.BAS
      {"DJ.PRN", "dj.prn", false},
      {"data/DJ.PRN", "DJ.PRN", false},          // another directory's file of that name
      {"LINK.PRN", "DJ.PRN", false},
      {"MISSING/DJ.PRN", "DJ.PRN", false},
      {"", "DJ.PRN", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataFile + " loaded, picture " + c.picture);
    const std::string file = pictureFileName(c.picture);
    const std::string before = test::readBytes(dir.file(file));
    std::string cause;
    try {
      savePicture(c.picture, patterned(), c.dataFile);
    } catch (const ProgramEnd& e) {
      EXPECT_EQ(e.message, "Bad file name");
      EXPECT_EQ(e.file, file);
      cause = e.cause;
    }
    if (c.refused) {
      EXPECT_NE(cause, "");
      EXPECT_EQ(test::readBytes(dir.file(file)), before) << "the file stays as it was";
    } else {
      EXPECT_EQ(cause, "");
      EXPECT_EQ(test::readBytes(dir.file(file)), encodePicture(patterned()));
      if (!before.empty()) test::writeBytes(dir.file(file), before);
    }
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("LINK.PRN")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("HERE.PRN")));
  EXPECT_EQ(test::readBytes(dir.file("data/DJ.PRN")), history);
}

}  // namespace
}  // namespace qv
