// The companion command as users run it: the built quorvante-tool binary,
// its exit statuses and streams, the round trip of the bundled sample, the
// monthly update, the refusal to replace, half-write or write into what is
// not a regular file, a kill in the middle of a write, and PNG images
// checked by an independent decoder (netpbm's pngtopnm).
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chart/picture_file.h"
#include "e2e/workstation_process.h"
#include "platform/screen/screen_image.h"
#include "support/program_for_user.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/temporary_files.h"

namespace qv {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

using ToolRun = test::ProgramRun;

// Runs the tool (`program`: the built one unless given) in `dir` with the
// given arguments; a positive `fileLimit` caps the size of any file it
// writes (a full disk, for all-or-nothing tests). Its streams go to pipes,
// which the limit does not touch; `inChild` runs last before the start
// (another standard output, an alarm).
ToolRun runTool(const TempDir& dir, const std::vector<std::string>& args, rlim_t fileLimit = 0,
                const std::string& stdinFile = "/dev/null", uid_t asUser = 0,
                const std::function<void()>& inChild = {}, const std::string& program = e2e::kCompanion) {
  // The program's own path goes first, as argv[0]; `args` then follow unchanged, so an empty list
  // runs the tool with no command at all.
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  return test::runProgram(argv, dir.path(), [&] {
    // This set-up ends the child with `_exit` when it fails. The statuses 121 and 122 lie apart
    // from the 0, 1 and 2 the tests expect of the tool, so a broken set-up shows as an odd status
    // and not as a refusal. Standard input is opened before the change of user, with the rights of
    // the user running the tests.
    const int in = ::open(stdinFile.c_str(), O_RDONLY);
    if (in < 0 || ::dup2(in, 0) < 0) ::_exit(121);
    // The group changes before the user: once `setuid` has given up root, `setgid` would be
    // refused. The same number serves as user and group, and 0 means no change, so the tool cannot
    // be asked to become root here.
    if (asUser != 0 && (::setgid(asUser) != 0 || ::setuid(asUser) != 0)) ::_exit(122);
    if (fileLimit > 0) {
      // The default action of SIGXFSZ would kill the tool at the limit. Ignored, which an exec
      // keeps, it lets the write fail with EFBIG instead, the "File too large" that the full-disk
      // test looks for.
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit lim{fileLimit, fileLimit};
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Last, so that what it does to the descriptors or the alarm clock is what the tool starts
    // with; a caller that puts a file on descriptor 1 finds `out` empty afterwards.
    if (inChild) inChild();
  });
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// Splits at bare commas and knows no quoting, which is enough for dates and numbers. An empty line
// gives a row without fields, and an empty field after the last comma is dropped: "a,b," gives two
// fields, so callers check a row's size before they index it.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // `getline` takes away the \n but leaves the \r of a CRLF line, which would otherwise stick to
    // the last field and spoil the comparison.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream l(line);
    for (std::string f; std::getline(l, f, ',');) fields.push_back(f);
    rows.push_back(fields);
  }
  return rows;
}

// Reads the text as a number and prints it again with at most seven significant digits:
// "1234.56789" becomes "1234.568", and "5.0" becomes "5" because %g drops trailing zeros. Text
// that is no number comes out as "0".
std::string sevenDigits(const std::string& number) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.7g", std::strtod(number.c_str(), nullptr));
  return buf;
}

// The CSV that data/DJ.PRN is made from (a copy of the shared sample).
const std::string kSampleCsv = std::string(QV_SOURCE_DIR) + "/data/sample.csv";

TEST(ToolImportExport, TheSampleMakesTheBundledDataFileAndComesBackAtSevenDigits) {
  TempDir dir;
  const std::string csvPath = kSampleCsv;
  ASSERT_TRUE(std::filesystem::exists(csvPath)) << csvPath;
  const ToolRun imp = runTool(dir, {"import", csvPath, "DJ.PRN"});
  // An assertion and not an expectation: the export further down reads the DJ.PRN this run makes,
  // so going on after a failure would only add misleading errors.
  ASSERT_EQ(imp.status, 0) << imp.err;
  EXPECT_EQ(imp.out, "");
  EXPECT_EQ(imp.err, "quorvante-tool import: DJ.PRN: wrote 500 days (1986-01-10 .. 1987-12-31)\n");
  EXPECT_EQ(readBytes(dir.file("DJ.PRN")), readBytes(std::string(QV_SOURCE_DIR) + "/data/DJ.PRN"))
      << "data/DJ.PRN is what import makes of the sample";

  const ToolRun exp = runTool(dir, {"export", "-q", "DJ.PRN", "back.csv"});
  ASSERT_EQ(exp.status, 0) << exp.err;
  EXPECT_EQ(exp.err, "") << "--quiet leaves out the closing line";
  // The two files are compared field by field and not as bytes, since the sample may write a
  // number with more digits than the export gives back.
  const auto original = csvRows(readBytes(csvPath));
  const auto back = csvRows(readBytes(dir.file("back.csv")));
  ASSERT_EQ(back.size(), original.size());
  EXPECT_EQ(back[0], (std::vector<std::string>{"date", "high", "low", "close", "advances", "declines"}));
  // With equal headers, column c means the same in both files, which the loop below relies on.
  ASSERT_EQ(original[0], back[0]) << "the sample has the columns in the same order";
  // Row 0 is the header, so the days start at 1; i + 1 in the messages is the line number as an
  // editor counts it.
  for (size_t i = 1; i < original.size(); ++i) {
    ASSERT_EQ(back[i].size(), 6u) << "line " << i + 1;
    EXPECT_EQ(back[i][0], original[i][0]) << "line " << i + 1;
    // The date in column 0 has to match as text; the five numbers are compared after the original
    // is rounded to seven digits.
    for (size_t c = 1; c < 6; ++c) EXPECT_EQ(back[i][c], sevenDigits(original[i][c])) << "line " << i + 1;
  }
  // And the CSV makes the same data file again.
  ASSERT_EQ(runTool(dir, {"import", "--quiet", "back.csv", "AGAIN.PRN"}).status, 0);
  // Equal bytes show that the rounding in the CSV lost nothing the data file holds: a second trip
  // through both commands changes nothing.
  EXPECT_EQ(readBytes(dir.file("AGAIN.PRN")), readBytes(dir.file("DJ.PRN")));
}

TEST(ToolImportExport, DatesFromTwoThousandOnWithAndWithoutTheCentury) {
  TempDir dir;
  // One day on each side of the turn of the century, so that the second six-digit date is smaller
  // than the first.
  writeBytes(dir.file("in.csv"), "date,high,low,close,advances,declines\n1999-12-31,3,1,2,5,6\n2000-01-03,3,1,2,5,6\n");
  const ToolRun plain = runTool(dir, {"import", "in.csv", "PLAIN.PRN"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_TRUE(contains(plain.err, "note:") && contains(plain.err, "--century")) << plain.err;
  const ToolRun century = runTool(dir, {"import", "--century", "--quiet", "in.csv", "CENT.PRN"});
  EXPECT_EQ(century.status, 0);
  EXPECT_EQ(century.err, "");
  // Dates are stored as plain numbers. Without the century 2000-01-03 is 000103, written as 103;
  // with it the years count from 1900, so 100 * 10000 + 1 * 100 + 3 gives 1000103.
  EXPECT_TRUE(contains(readBytes(dir.file("PLAIN.PRN")), " 103 \r\n"));
  EXPECT_TRUE(contains(readBytes(dir.file("CENT.PRN")), " 1000103 \r\n"));
  const ToolRun plainBack = runTool(dir, {"export", "PLAIN.PRN", "plain.csv"});
  ASSERT_EQ(plainBack.status, 0);
  // In PLAIN.PRN 991231 is followed by 103. That step backwards is what the export takes as the
  // turn of the century, and the note names the day before it.
  EXPECT_TRUE(contains(plainBack.err, "note: PLAIN.PRN: six-digit dates carry no century; they fall back from 991231 (day 1)"))
      << "the inferred century is said: " << plainBack.err;
  ASSERT_EQ(runTool(dir, {"export", "CENT.PRN", "cent.csv"}).status, 0);
  // Row 0 is the header and row 1 the day in 1999, so row 2 holds the day in question. Both files
  // have to give the same full date, whichever way they store it.
  EXPECT_EQ(csvRows(readBytes(dir.file("plain.csv")))[2][0], "2000-01-03");
  EXPECT_EQ(csvRows(readBytes(dir.file("cent.csv")))[2][0], "2000-01-03");
}

TEST(ToolCommandLine, HelpVersionAndBadUsage) {
  TempDir dir;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"help"}}) {
    const ToolRun r = runTool(dir, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contains(r.out, "Usage: quorvante-tool COMMAND")) << r.out;
    EXPECT_EQ(r.err, "");
  }
  for (const std::string cmd : {"import", "append", "export", "png"}) {
    // The second form shows that --help wins over a wrong number of files and over an unknown
    // option that comes after it.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {cmd, "--help"}, {cmd, "a", "--help", "--bogus"}, {"help", cmd}}) {
      const ToolRun r = runTool(dir, args);
      EXPECT_EQ(r.status, 0) << cmd;
      EXPECT_TRUE(contains(r.out, "Usage: quorvante-tool " + cmd + " [OPTION]...")) << r.out;
    }
  }
  const ToolRun help = runTool(dir, {"import", "--help"});
  EXPECT_TRUE(contains(help.out, "--century") && contains(help.out, "2000")) << "the help says what becomes of 2000 on";

  const ToolRun version = runTool(dir, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("quorvante-tool ")) << version.out;
  // The bare name, the blank and the newline make 16 characters; anything longer means that a
  // version really is printed between them.
  EXPECT_GT(version.out.size(), std::string("quorvante-tool \n").size());

  // A good input file, so that the refusals below can come from the command line alone and not
  // from what the file holds.
  writeBytes(dir.file("in.csv"), "date,high,low,close,advances,declines\n860110,3,1,2,5,6\n");
  // The cases run through no command, an unknown one, unknown options, too few and too many files,
  // options that belong to another command, bad values, an option whose value is missing, standard
  // input as the file to append to, and a value given to a plain switch.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"convert", "a", "b"}, {"--bogus"}, {"import", "in.csv"}, {"import", "in.csv", "A.PRN", "B.PRN"},
           {"import", "--native", "in.csv", "A.PRN"}, {"export", "--sort", "a", "b"}, {"png", "--century", "a", "b"},
           {"help", "nothing"}, {"import", "--from", "1987-13-01", "in.csv", "A.PRN"},
           {"import", "--column", "clse=Price", "in.csv", "A.PRN"}, {"import", "--separator", "|", "in.csv", "A.PRN"},
           {"import", "in.csv", "A.PRN", "--date-format"}, {"import", "--breadth", "in.csv", "in.csv", "A.PRN"},
           {"append", "-", "in.csv"}, {"export", "--quiet=yes", "a", "b"}}) {
    // Status 2 marks a command line that makes no sense, against 1 for work that was tried and
    // failed. The message points to --help on standard error, so that a pipe reading standard
    // output gets nothing.
    const ToolRun r = runTool(dir, args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(contains(r.err, "--help")) << r.err;
  }
  // Many of the command lines above name A.PRN as their output; that it does not exist shows they
  // were turned down before anything was written.
  EXPECT_FALSE(std::filesystem::exists(dir.file("A.PRN")));
  // "--" ends the options: a file may be named like one.
  EXPECT_EQ(runTool(dir, {"import", "--", "in.csv", "--force"}).status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("--force")));
}

TEST(ToolImportExport, BadInputNamesTheFileLineAndColumnAndWritesNothing) {
  TempDir dir;
  writeBytes(dir.file("bad.csv"), "date,high,low,close,advances,declines\n860110,3,1,2,5,6\n860113,3,x,2,5,6\n");
  const ToolRun r = runTool(dir, {"import", "bad.csv", "OUT.PRN"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(contains(r.err, "bad.csv: line 3, column 3 (low): \"x\" is not a number")) << r.err;
  const ToolRun missing = runTool(dir, {"import", "none.csv", "OUT.PRN"});
  EXPECT_EQ(missing.status, 1);
  // The whole text is compared here, so a second line or a different prefix would fail as well.
  EXPECT_EQ(missing.err, "quorvante-tool import: none.csv: No such file or directory\n");
  std::filesystem::create_directory(dir.file("folder"));
  const ToolRun folder = runTool(dir, {"export", "folder", "out.csv"});
  EXPECT_EQ(folder.err, "quorvante-tool export: folder: Is a directory\n");
  // A data file that ends inside a day gets the workstation's message.
  writeBytes(dir.file("SHORT.PRN"), " 860110 \r\n 3 \r\n\x1A");
  // The file gives a date and one price and then the end mark 0x1A, where a full day has six
  // lines.
  const ToolRun shortFile = runTool(dir, {"export", "SHORT.PRN", "out.csv"});
  EXPECT_EQ(shortFile.status, 1);
  EXPECT_TRUE(contains(shortFile.err, "SHORT.PRN: Input past end")) << shortFile.err;
  // The three entries are bad.csv, folder and SHORT.PRN. Counting them also catches a leftover
  // under a name this test does not know.
  EXPECT_EQ(dir.entryCount(), 3u) << "only the inputs: no output, no temporary file";
}

TEST(ToolImportExport, NeverReplacesWithoutForceAndNeverHalfWrites) {
  TempDir dir;
  const std::string good = "date,high,low,close,advances,declines\n860110,3,1,2,5,6\n";
  writeBytes(dir.file("good.csv"), good);
  // The day in bad.csv has five fields where the header names six. OUT.PRN holds a text that no
  // import would write, so that any change to it shows.
  writeBytes(dir.file("bad.csv"), "date,high,low,close,advances,declines\n860110,3,1,2,5\n");
  writeBytes(dir.file("OUT.PRN"), "old");

  const ToolRun refused = runTool(dir, {"import", "good.csv", "OUT.PRN"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(contains(refused.err, "OUT.PRN: already exists (--force replaces it)")) << refused.err;
  EXPECT_EQ(readBytes(dir.file("OUT.PRN")), "old");
  EXPECT_EQ(runTool(dir, {"export", "OUT.PRN", "good.csv"}).status, 1) << "export does not replace either";
  EXPECT_EQ(readBytes(dir.file("good.csv")), good);

  // --force is given, so the refusal to replace does not get in first: the run fails on its input,
  // and the old file has to survive that too.
  EXPECT_EQ(runTool(dir, {"import", "--force", "bad.csv", "OUT.PRN"}).status, 1);
  EXPECT_EQ(readBytes(dir.file("OUT.PRN")), "old") << "a bad input leaves the old file even with --force";

  // The disk fills while the new file is written: the old one stays whole.
  const ToolRun full = runTool(dir, {"import", "--force", "good.csv", "OUT.PRN"}, /*fileLimit=*/30);
  // The new file would take 36 bytes: 10 for the date line, 5 for each of the five number lines,
  // and the end mark. With a limit of 30 the write breaks off partway.
  EXPECT_EQ(full.status, 1);
  EXPECT_TRUE(contains(full.err, "OUT.PRN: File too large")) << full.err;
  EXPECT_EQ(readBytes(dir.file("OUT.PRN")), "old");
  // good.csv, bad.csv and OUT.PRN: the file begun under another name has to be removed when its
  // write fails.
  EXPECT_EQ(dir.entryCount(), 3u) << "no temporary file left behind";

  // A missing folder is an error; the command does not make one for its output.
  const ToolRun noDir = runTool(dir, {"import", "good.csv", "no/such/OUT.PRN"});
  EXPECT_EQ(noDir.status, 1);
  EXPECT_TRUE(contains(noDir.err, "no/such/OUT.PRN: No such file or directory")) << noDir.err;

  // The same command that was refused above, now with the switch after the file names, which shows
  // that options may stand anywhere before a "--".
  const ToolRun replaced = runTool(dir, {"import", "good.csv", "OUT.PRN", "--force"});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  // The layout of a day in a data file: date, high, low, close, advances and declines, each on its
  // own line with a blank on both sides and CRLF, and after the last day one 0x1A byte.
  EXPECT_EQ(readBytes(dir.file("OUT.PRN")), " 860110 \r\n 3 \r\n 1 \r\n 2 \r\n 5 \r\n 6 \r\n\x1A");
}

// A netpbm image read back: one flag per pixel, true for white.
struct Pnm {
  int width = 0;
  int height = 0;
  // Row by row from the top: pixel (x, y) stands at y * width + x.
  std::vector<bool> white;
};

// pngtopnm gives PBM (P4, 1 bits black) for a two-colour PNG, PGM (P5)
// otherwise; both are taken.
bool readPnm(const std::string& bytes, Pnm& img) {
  std::istringstream in(bytes);
  std::string magic;
  // A P4 header has no maximum value, so this stays 1 for it; a P5 header gives one after the
  // size.
  int maxval = 1;
  in >> magic >> img.width >> img.height;
  if (magic == "P5") in >> maxval;
  // The stream's state covers a short or garbled header as well as empty input, which is what
  // `pngToPnm` returns when the decoder fails.
  if (!in || (magic != "P4" && magic != "P5")) return false;
  // Exactly one character is taken. Skipping blanks with `>>` would also eat first pixel bytes
  // that happen to have the value of a blank or a newline.
  in.get();  // the one blank before the pixels
  const std::string data(std::istreambuf_iterator<char>(in), {});
  const size_t w = static_cast<size_t>(img.width), h = static_cast<size_t>(img.height);
  img.white.assign(w * h, false);
  if (magic == "P4") {
    // P4 rows are filled up to whole bytes, so a row takes the width divided by 8, rounded up: 640
    // pixels take 80 bytes, and 641 would take 81.
    const size_t stride = (w + 7) / 8;
    if (data.size() < stride * h) return false;
    // The leftmost pixel is the highest bit of its byte: x = 10 lies in byte 1 under the mask 0x80
    // >> 2 = 0x20. A set bit is black in this format, hence the comparison with 0.
    for (size_t y = 0; y < h; ++y)
      for (size_t x = 0; x < w; ++x)
        img.white[y * w + x] = (static_cast<uint8_t>(data[y * stride + x / 8]) & (0x80u >> (x % 8))) == 0;
  } else {
    // Above 255 a sample would take two bytes, which the loop below does not read. A shade short
    // of the maximum counts as not white.
    if (maxval > 255 || data.size() < w * h) return false;
    for (size_t i = 0; i < w * h; ++i) img.white[i] = static_cast<uint8_t>(data[i]) == maxval;
  }
  return true;
}

// Decodes one PNG in `dir` through the shell and returns the image's bytes, or an empty string if
// the decoder reports failure. Its file is removed after reading, so that it does not add to a
// later count of the folder's entries.
std::string pngToPnm(const TempDir& dir, const std::string& png) {
  const std::string out = dir.file(".decoded.pnm");
  // The single quotes keep blanks in the path together; they require that neither the folder nor
  // the name contains a single quote itself.
  const std::string cmd = "pngtopnm '" + dir.file(png) + "' > '" + out + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return {};
  std::string bytes = readBytes(out);
  std::filesystem::remove(out);
  return bytes;
}

// A chart-like picture: a frame, a diagonal, text-like dots on odd rows only.
ScreenImage samplePicture() {
  ScreenImage img;
  for (int x = 0; x < ScreenImage::kWidth; ++x) {
    img.setPixel(x, 0, true);
    img.setPixel(x, 199, true);
  }
  // The diagonal moves three pixels a row and ends at 199 * 3 = 597, and the dots stay between 320
  // and 619, so nothing leaves the 640 columns. With dots on odd rows only, a mix-up of even and
  // odd rows changes the picture.
  for (int y = 0; y < ScreenImage::kHeight; ++y) {
    img.setPixel(0, y, true);
    img.setPixel(639, y, true);
    img.setPixel(y * 3, y, true);
    if (y % 2 == 1) img.setPixel(320 + (y * 7) % 300, y, true);
  }
  return img;
}

TEST(ToolPng, DecodedAgainItIsThePicturesPixels) {
  // Without an independent decoder there is nothing to compare with, so the test is skipped and
  // not passed.
  if (std::system("command -v pngtopnm > /dev/null 2>&1") != 0) GTEST_SKIP() << "pngtopnm (netpbm) is not installed";
  TempDir dir;
  const ScreenImage picture = samplePicture();
  writeBytes(dir.file("CHART1.BAS"), encodePicture(picture));
  struct Case {
    std::vector<std::string> args;
    // How many image rows stand for one row of the picture: 2 for the default image of 640 x 400,
    // 1 for --native.
    int repeat;
  };
  // The first case leaves out .BAS and the second writes it, so both ways of naming the picture
  // are covered.
  for (const Case& c : {Case{{"png", "CHART1", "tall.png"}, 2}, Case{{"png", "--native", "CHART1.BAS", "native.png"}, 1}}) {
    const ToolRun r = runTool(dir, c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    Pnm img;
    ASSERT_TRUE(readPnm(pngToPnm(dir, c.args.back()), img)) << c.args.back();
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 200 * c.repeat);
    // Counted and checked once at the end: an expectation for each of up to 256 000 pixels would
    // bury the result under its own messages.
    int wrong = 0;
    // The division maps image rows back to picture rows: with a repeat of 2, rows 6 and 7 are both
    // compared with row 3.
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.white[static_cast<size_t>(y * img.width + x)] != picture.pixel(x, y / c.repeat)) ++wrong;
    EXPECT_EQ(wrong, 0) << c.args.back();
  }
}

TEST(ToolPng, BadPictureFilesGetTheWorkstationsMessages) {
  TempDir dir;
  const std::string good = encodePicture(samplePicture());
  // Just the first byte differs from a good file, so the message can only be about the marker.
  std::string wrongMarker = good;
  wrongMarker[0] = static_cast<char>(0xFE);
  writeBytes(dir.file("WRONG.BAS"), wrongMarker);
  writeBytes(dir.file("EMPTY.BAS"), "");
  // Seven bytes of header come before the pixels. Four bytes end inside that header, while 9000
  // end inside the 16 384 bytes of pixels that the header still promises.
  writeBytes(dir.file("HEADER.BAS"), good.substr(0, 4));
  writeBytes(dir.file("CUT.BAS"), good.substr(0, 9000));
  struct Case {
    const char* name;
    const char* says;
  };
  // MISSING is never written. The names with and without an extension show that .BAS is added when
  // absent, and that the message gives the completed name.
  for (const Case& c : {Case{"MISSING", "MISSING.BAS: No such file or directory"}, Case{"WRONG", "WRONG.BAS: Bad file mode"},
                        Case{"EMPTY.BAS", "EMPTY.BAS: Input past end"}, Case{"HEADER", "HEADER.BAS: Input past end"},
                        Case{"CUT", "CUT.BAS: Input past end"}}) {
    const ToolRun r = runTool(dir, {"png", c.name, "out.png"});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_TRUE(contains(r.err, c.says)) << c.name << ": " << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.png")));

  // A length below 16 384 fills only the start of the screen; the rest is black.
  std::string half = good.substr(0, 7 + 8192);
  // Bytes 5 and 6 of the header hold the length, low byte first: 0x00 and 0x20 make 0x2000 = 8192,
  // which matches the pixel bytes kept above.
  half[5] = 0x00;
  half[6] = 0x20;
  writeBytes(dir.file("HALF.BAS"), half);
  ASSERT_EQ(runTool(dir, {"png", "--native", "HALF", "half.png"}).status, 0);
  // A plain return and not a skip: the checks before it did run and keep their result.
  if (std::system("command -v pngtopnm > /dev/null 2>&1") != 0) return;
  Pnm img;
  ASSERT_TRUE(readPnm(pngToPnm(dir, "half.png"), img));
  const ScreenImage picture = samplePicture();
  int wrong = 0;
  // The file stores the even rows first. 100 rows of 80 bytes take 8000 of the 8192 bytes kept, so
  // these rows come out whole, and an odd row is expected to be black whatever the picture has
  // there.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x)
      if (img.white[static_cast<size_t>(y * 640 + x)] != (y % 2 == 0 && picture.pixel(x, y))) ++wrong;
  EXPECT_EQ(wrong, 0) << "the even rows come from the file, the odd ones stay black";
}

// A month of made-up days, 1987-11-02 .. 1987-12-31 (weekdays), as CSV lines.
std::string monthLines(int month, int fromDay, int toDay, float closeOffset = 0.0f) {
  // A line is written for each date from `fromDay` to `toDay`, both included, so 1 to 31 gives 31
  // days; the counts in the append tests rest on this.
  std::string s;
  for (int d = fromDay; d <= toDay; ++d) {
    char buf[96];
    // The prices follow from the date, so no two days look alike. 30 November gives k = 1130: high
    // 1132.5, low 1130, close 1131, advances 730 and declines 770. `closeOffset` moves the close
    // alone, which makes a revised day that differs in a single value.
    const int k = month * 100 + d;
    std::snprintf(buf, sizeof buf, "1987-%02d-%02d,%d.5,%d,%g,%d,%d\n", month, d, k + 2, k, static_cast<double>(static_cast<float>(k) + 1.0f + closeOffset),
                  700 + d, 800 - d);
    s += buf;
  }
  return s;
}

const std::string kCsvHeader = "date,high,low,close,advances,declines\n";

TEST(ToolAppend, TheMonthlyUpdate) {
  TempDir dir;
  // 29 days, with 30 November as the last; the later appends are measured against that day.
  writeBytes(dir.file("november.csv"), kCsvHeader + monthLines(11, 2, 30));
  ASSERT_EQ(runTool(dir, {"import", "-q", "november.csv", "DJ.PRN"}).status, 0);
  const std::string november = readBytes(dir.file("DJ.PRN"));

  // December's download repeats the last three days of November.
  writeBytes(dir.file("december.csv"), kCsvHeader + monthLines(11, 28, 30) + monthLines(12, 1, 31));
  // The input has 3 + 31 = 34 days. The three that the file already holds carry the same values,
  // so they are counted and passed over without a conflict.
  const ToolRun r = runTool(dir, {"append", "DJ.PRN", "december.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "quorvante-tool append: DJ.PRN: added 31 days (1987-12-01 .. 1987-12-31), 3 already held\n");
  const std::string both = readBytes(dir.file("DJ.PRN"));
  // The last byte is left out of the comparison because it is the end mark 0x1A, which has to move
  // behind the new days.
  EXPECT_EQ(both.substr(0, november.size() - 1), november.substr(0, november.size() - 1))
      << "November keeps its bytes";
  EXPECT_EQ(both.back(), '\x1A');
  // One mark in the whole file: an old one left in the middle would cut the file short for a
  // reader that stops there.
  EXPECT_EQ(std::count(both.begin(), both.end(), '\x1A'), 1);

  // Appending the same download twice does no harm: all 34 days are found, the status is still 0
  // and the bytes stay as they were.
  const ToolRun again = runTool(dir, {"append", "DJ.PRN", "december.csv"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err, "quorvante-tool append: DJ.PRN: added no days, 34 already held\n");
  EXPECT_EQ(readBytes(dir.file("DJ.PRN")), both);

  // Another data file works as the new days too (what `cat` could not do).
  writeBytes(dir.file("january.csv"), kCsvHeader + "1988-01-04,1,0.5,0.75,1,2\n");
  ASSERT_EQ(runTool(dir, {"import", "-q", "january.csv", "JAN.PRN"}).status, 0);
  // This also fixes the wording for a single day, and that the "already held" part is left out
  // when no day was.
  const ToolRun prn = runTool(dir, {"append", "DJ.PRN", "JAN.PRN"});
  EXPECT_EQ(prn.err, "quorvante-tool append: DJ.PRN: added 1 day (1988-01-04 .. 1988-01-04)\n");
}

TEST(ToolAppend, ConflictsAndGapsWriteNothing) {
  TempDir dir;
  writeBytes(dir.file("november.csv"), kCsvHeader + monthLines(11, 2, 30));
  ASSERT_EQ(runTool(dir, {"import", "-q", "november.csv", "DJ.PRN"}).status, 0);
  const std::string before = readBytes(dir.file("DJ.PRN"));

  // Two days in November whose close is 0.25 higher, and two new days in December. The new ones
  // have to stay out too as long as the others conflict.
  writeBytes(dir.file("revised.csv"), kCsvHeader + monthLines(11, 29, 30, 0.25f) + monthLines(12, 1, 2));
  const ToolRun conflict = runTool(dir, {"append", "DJ.PRN", "revised.csv"});
  EXPECT_EQ(conflict.status, 1);
  EXPECT_TRUE(contains(conflict.err, "quorvante-tool append: 1987-11-29 (line 2): the file holds close 1130; the new day has close 1130.25\n"))
      << conflict.err;
  EXPECT_TRUE(contains(conflict.err, "2 days the file holds have other values (--replace takes the new ones); nothing written"))
      << conflict.err;
  EXPECT_EQ(readBytes(dir.file("DJ.PRN")), before);

  // 1 November lies before the first day of the file, so it is neither held nor newer than the
  // last day. An append cannot place it, and the two December days are refused along with it.
  writeBytes(dir.file("gap.csv"), kCsvHeader + "1987-11-01,3,1,2,5,6\n" + monthLines(12, 1, 2));
  const ToolRun gap = runTool(dir, {"append", "DJ.PRN", "gap.csv"});
  EXPECT_EQ(gap.status, 1);
  EXPECT_TRUE(contains(gap.err, "1987-11-01 (line 2) is older than the file's last day, 1987-11-30, and not in the file"))
      << gap.err;
  EXPECT_EQ(readBytes(dir.file("DJ.PRN")), before);
  // --from drops the 1 November line before the check, so the same input now goes through.
  const ToolRun from = runTool(dir, {"append", "--from", "1987-12-01", "DJ.PRN", "gap.csv"});
  EXPECT_EQ(from.status, 0) << from.err;
  EXPECT_TRUE(contains(from.err, "added 2 days (1987-12-01 .. 1987-12-02)")) << from.err;
  // Back to November alone: the append just above added 1 and 2 December, and the replacement
  // below counts those two as new days.
  ASSERT_EQ(runTool(dir, {"import", "--force", "-q", "november.csv", "DJ.PRN"}).status, 0);

  const ToolRun replaced = runTool(dir, {"append", "--replace", "DJ.PRN", "revised.csv"});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_TRUE(contains(replaced.err, "added 2 days (1987-12-01 .. 1987-12-02), 2 replaced")) << replaced.err;

  // The file names in the wrong order. The first name is the file that gets rewritten, so it has
  // to be recognised as a data file before anything is written.
  const ToolRun swapped = runTool(dir, {"append", "revised.csv", "DJ.PRN"});
  EXPECT_EQ(swapped.status, 1);
  EXPECT_TRUE(contains(swapped.err, "revised.csv: is not a data file")) << swapped.err;
  EXPECT_TRUE(contains(readBytes(dir.file("revised.csv")), "date,high")) << "a CSV given first is never rewritten";
}

// A kill while the new file is written leaves the old file or the new one,
// whole, at worst with a temporary file beside it.
TEST(ToolAppend, AKillInTheMiddleOfTheWriteLeavesOneWholeFile) {
  TempDir dir;
  std::string big = kCsvHeader;
  // Days stop at 28 so that each month has them all, which gives 151 * 12 * 28 = 50 736 days,
  // enough to make the write last long enough to be caught.
  for (int y = 1900; y <= 2050; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= 28; d += 1) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d,3,1,2,5,6\n", y, m, d);
        big += buf;
      }
  // The single day is also the first day of the big file, with the same values, so the append
  // meets no conflict and the finished file holds the days of big.csv exactly.
  writeBytes(dir.file("first.csv"), kCsvHeader + "1900-01-01,3,1,2,5,6\n");
  writeBytes(dir.file("big.csv"), big);
  int killedMidWrite = 0;
  // Whether a kill lands during the write is a matter of timing, so there are up to 30 tries, and
  // three hits are enough.
  for (int attempt = 0; attempt < 30 && killedMidWrite < 3; ++attempt) {
    // Each try starts from the small file again, since the one before may have finished its
    // append. --century is needed because the dates run past 1999.
    ASSERT_EQ(runTool(dir, {"import", "-q", "--force", "--century", "first.csv", "DJ.PRN"}).status, 0);
    const std::string old = readBytes(dir.file("DJ.PRN"));
    // Started without waiting for its end, unlike `runTool`, so that the test can watch the folder
    // while the append works.
    const pid_t pid =
        e2e::startIn(dir, {e2e::kCompanion, "append", "--century", "DJ.PRN", "big.csv"}, -1, "/dev/null", "/dev/null");
    // Kill it as soon as its temporary file is there.
    bool sawTemporary = false;
    // A tight loop without a pause, since the temporary file may exist for a moment only. It ends
    // at the first sight of one, when the process has finished by itself, or after 200 000 rounds,
    // so it cannot hang.
    for (int i = 0; i < 200000 && !sawTemporary; ++i) {
      sawTemporary = !test::temporariesIn(dir.path()).empty();
      int status = 0;
      if (!sawTemporary && ::waitpid(pid, &status, WNOHANG) == pid) break;
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const std::string now = readBytes(dir.file("DJ.PRN"));
    // Unchanged bytes count as a hit only if the temporary file was seen; otherwise the process
    // may not have begun to write at all.
    if (now == old) {
      killedMidWrite += sawTemporary ? 1 : 0;
    } else {
      // The new file, whole: every day of big.csv after the first.
      EXPECT_EQ(now.back(), '\x1A');
      // Six lines for each of the 50 736 days make 304 416. A file cut off partway would have
      // fewer, and the end mark would be missing.
      EXPECT_EQ(std::count(now.begin(), now.end(), '\n'), static_cast<long>(6 * (151 * 12 * 28)));
    }
    // A killed process cannot tidy up after itself. What it left has to go, or the next try would
    // see the old temporary file at once and kill too early.
    for (const std::string& name : test::temporariesIn(dir.path())) std::filesystem::remove(dir.path() / name);
  }
  // Never catching the write says nothing about the tool, so this is a skip and not a failure.
  if (killedMidWrite == 0) GTEST_SKIP() << "the write never was caught in the middle";
}

TEST(ToolOutputs, WhatIsNotARegularFileOrIsAnInputIsNeverReplaced) {
  TempDir dir;
  const std::string csv = kCsvHeader + "1986-01-10,3,1,2,5,6\n";
  writeBytes(dir.file("a.csv"), csv);
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  // a.csv now has two more names, one a symbolic link and one a second directory entry, so
  // comparing names or paths would not be enough to tell that output and input are one file.
  std::filesystem::create_symlink(dir.file("a.csv"), dir.file("link.csv"));
  std::filesystem::create_hard_link(dir.file("a.csv"), dir.file("hard.csv"));
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // /dev/stdout counts as a pipe here because `runTool` collects standard output through one. Both
  // --force and --breadth appear, so the comparison has to cover the second input as well as the
  // first.
  const Case cases[] = {
      {{"import", "--force", "a.csv", "fifo"}, "fifo: is a pipe, not a regular file, and is never replaced"},
      {{"import", "--force", "a.csv", "/dev/null"}, "/dev/null: is a device, not a regular file"},
      {{"export", "--force", "DJ.PRN", "/dev/stdout"}, "/dev/stdout: is a pipe"},
      {{"import", "--force", "a.csv", "a.csv"}, "a.csv: is the same file as the input a.csv"},
      {{"import", "--force", "a.csv", "link.csv"}, "link.csv: is the same file as the input a.csv"},
      {{"import", "--force", "hard.csv", "a.csv"}, "a.csv: is the same file as the input hard.csv"},
      {{"import", "--force", "--breadth", "hard.csv", "DJ.PRN", "a.csv"}, "is the same file as the input hard.csv"},
      {{"append", "fifo", "a.csv"}, "fifo: is a pipe, not a regular file, and is never rewritten"},
      {{"append", "DJ.PRN", "DJ.PRN"}, "DJ.PRN: is the data file itself"},
  };
  // The table only names DJ.PRN; the file has to exist before the loop, or its cases would fail
  // for want of an input and not for the reason given.
  ASSERT_EQ(runTool(dir, {"import", "-q", "a.csv", "DJ.PRN"}).status, 0);
  for (const Case& c : cases) {
    const ToolRun r = runTool(dir, c.args);
    EXPECT_EQ(r.status, 1) << c.says;
    EXPECT_TRUE(contains(r.err, c.says)) << r.err;
  }
  // Checked once after all the cases: a write through any of the three names would show up here.
  EXPECT_EQ(readBytes(dir.file("a.csv")), csv);
  struct stat st {};
  ASSERT_EQ(::lstat(dir.file("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is still a pipe";
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.csv")));
}

TEST(ToolOutputs, DashIsStandardInputAndOutput) {
  TempDir dir;
  writeBytes(dir.file("a.csv"), kCsvHeader + "1986-01-10,3,1,2,5,6\n1986-01-13,4,1,2,5,6\n");
  // The file reaches the tool as standard input, and nothing on the command line names it.
  const ToolRun imp = runTool(dir, {"import", "-", "DJ.PRN"}, 0, dir.file("a.csv"));
  ASSERT_EQ(imp.status, 0) << imp.err;
  EXPECT_EQ(imp.err, "quorvante-tool import: DJ.PRN: wrote 2 days (1986-01-10 .. 1986-01-13)\n");
  const ToolRun exp = runTool(dir, {"export", "DJ.PRN", "-"});
  EXPECT_EQ(exp.status, 0);
  EXPECT_EQ(exp.out, kCsvHeader + "1986-01-10,3,1,2,5,6\n1986-01-13,4,1,2,5,6\n");
  // The closing line goes to standard error, so standard output carries the CSV alone and can be
  // piped on.
  EXPECT_EQ(exp.err, "quorvante-tool export: standard output: wrote 2 days (1986-01-10 .. 1986-01-13)\n");
  writeBytes(dir.file("more.csv"), kCsvHeader + "1986-01-14,3,1,2,5,6\n");
  const ToolRun app = runTool(dir, {"append", "DJ.PRN", "-"}, 0, dir.file("more.csv"));
  EXPECT_EQ(app.status, 0) << app.err;
  EXPECT_TRUE(contains(app.err, "added 1 day")) << app.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("-"))) << "- is no file name";
  // No name or extension tells the tool what comes in on standard input; a data file has to be
  // recognised by its content.
  const ToolRun bad = runTool(dir, {"import", "-", "B.PRN"}, 0, dir.file("DJ.PRN"));
  EXPECT_EQ(bad.status, 0) << "a data file on standard input is a data file: " << bad.err;
}

// Every command that did its work says so in one line on standard error;
// --quiet leaves the line out.
TEST(ToolOutputs, EachCommandEndsWithOneLineSayingWhatItDidUnlessQuiet) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::string sample = " (1986-01-10 .. 1987-12-31)";
  // The order matters, as the cases share one folder. The import makes the DJ.PRN that later ones
  // read, the chart case writes the AD.BAS that png turns into an image, and the append comes last
  // because it would turn 500 days into 501.
  const Case cases[] = {
      {{"import", kSampleCsv, "DJ.PRN"}, "import: DJ.PRN: wrote 500 days" + sample},
      {{"export", "DJ.PRN", "out.csv"}, "export: out.csv: wrote 500 days" + sample},
      {{"series", "4", "DJ.PRN", "--answers", "10", "-o", "ad.csv"},
       "series: ad.csv: wrote indicator 4 (A/D OSC.), 500 days" + sample},
      {{"series", "27", "--answers", "31;.4;.25;.1;.05;3;N", "--days-back", "30"},
       "series: standard output: wrote indicator 27 (DIGITAL FILTERS), 30 days (1987-11-18 .. 1987-12-31)"},
      {{"chart", "4", "--answers", "10", "-o", "AD"},
       "chart: AD.BAS: wrote the chart of indicator 4 (A/D OSC.), 500 days" + sample},
      {{"chart", "4", "--answers", "10", "--png", "--scale", "2", "-o", "ad.png"},
       "chart: ad.png: wrote the chart of indicator 4 (A/D OSC.) as a 1280 x 800 image, 500 days" + sample},
      {{"png", "AD", "chart.png"}, "png: chart.png: wrote a 640 x 400 image"},
      {{"append", "DJ.PRN", "more.csv"}, "append: DJ.PRN: added 1 day (1988-01-04 .. 1988-01-04), 1 already held"},
  };
  // Each round gets a new folder: these commands run without --force and would refuse the outputs
  // of the round before.
  for (const bool quiet : {false, true}) {
    TempDir dir;
    // The first line repeats the sample's last day with the same values, hence the "1 already
    // held"; the second is the one day added.
    writeBytes(dir.file("more.csv"), kCsvHeader + "1987-12-31,1951.26,1912.63,1938.83,804,766\n"
                                                  "1988-01-04,2015.25,1938.83,2015.25,1500,300\n");
    for (const Case& c : cases) {
      std::vector<std::string> args = c.args;
      // Both spellings of the switch are used, -q for png and --quiet for the rest, and it comes
      // after the other arguments.
      if (quiet) args.push_back(args[0] == "png" ? "-q" : "--quiet");
      const ToolRun r = runTool(dir, args);
      EXPECT_EQ(r.status, 0) << c.says << ": " << r.err;
      // The whole of standard error is compared, so an extra note or a second line fails as well.
      EXPECT_EQ(r.err, quiet ? "" : "quorvante-tool " + c.says + "\n");
    }
  }
}

TEST(ToolOutputs, MessagesGiveTheSystemsReason) {
  // Root may read anything, so the tool runs as nobody there, from a copy
  // nobody can reach wherever the build lies.
  std::optional<test::ProgramForUser> copy;
  std::string program = e2e::kCompanion;
  // 0 tells `runTool` to leave the user as it is, which is right when the tests do not run as
  // root: mode 0 then already shuts out the file's owner.
  const uid_t nobody = ::geteuid() == 0 ? test::kNobody : 0;
  if (nobody != 0) {
    // Held in an optional that lives as long as the test, so the copy is made only for root and is
    // still there when the tool runs.
    copy.emplace(e2e::kCompanion, nobody);
    if (copy->path().empty()) GTEST_SKIP() << "the tool cannot run as nobody: " << copy->why();
    program = copy->path();
  }
  TempDir dir;
  // A complete and valid day, so that the missing permission is the one thing that can make the
  // export fail.
  writeBytes(dir.file("DJ.PRN"), " 860110 \r\n 3 \r\n 1 \r\n 2 \r\n 5 \r\n 6 \r\n\x1A");
  ::chmod(dir.file("DJ.PRN").c_str(), 0);
  ::chmod(dir.path().c_str(), 0777);
  // The data file has mode 0 while its folder is open to everyone, so the refusal comes from the
  // file itself and not from the way to it.
  const ToolRun r = runTool(dir, {"export", "DJ.PRN", "out.csv"}, 0, "/dev/null", nobody, {}, program);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quorvante-tool export: DJ.PRN: Permission denied\n");
}

// The sample data file of the source tree, 500 days.
const std::string kSampleDataFile = std::string(QV_SOURCE_DIR) + "/data/DJ.PRN";

// Makes `dir` hold what the commands below read: DJ.PRN, a.csv, CHART.BAS.
void commandInputs(const TempDir& dir) {
  // Copies and not the files of the source tree, because some tests append to them or aim outputs
  // at them.
  writeBytes(dir.file("DJ.PRN"), readBytes(kSampleDataFile));
  writeBytes(dir.file("a.csv"), kCsvHeader + "1986-01-10,3,1,2,5,6\n");
  writeBytes(dir.file("CHART.BAS"), encodePicture(samplePicture()));
}

// Each command that writes a named output, its output's name as NAME.
const std::vector<std::vector<std::string>> kNamedOutputs = {
    {"export", "DJ.PRN", "NAME"},
    {"import", "a.csv", "NAME"},
    {"png", "CHART.BAS", "NAME"},
    {"series", "4", "DJ.PRN", "--answers", "10", "-o", "NAME"},
    {"chart", "4", "DJ.PRN", "--answers", "10", "--png", "-o", "NAME"},
};

// Takes the arguments by value, so the shared table keeps its NAME. Only an argument that is
// exactly NAME is replaced, not one that merely contains it.
std::vector<std::string> withName(std::vector<std::string> args, const std::string& name) {
  std::replace(args.begin(), args.end(), std::string("NAME"), name);
  return args;
}

// Standard output appended to a log (>> log.txt) and standard input from a
// file: whatever name leads to them, they are never replaced, --force or
// not; - is the way to standard output.
TEST(ToolOutputs, TheCommandsOwnStreamsAreNeverWrittenByName) {
  TempDir dir;
  commandInputs(dir);
  const std::string earlier = "earlier lines\n";
  writeBytes(dir.file("log.txt"), earlier);
  writeBytes(dir.file("in.txt"), "standard input\n");
  // Handed to `runTool` as its last step in the child: it puts the log on descriptor 1 in place of
  // the pipe, opened for appending as the shell does for >>.
  const auto toLog = [&] {
    const int fd = ::open(dir.file("log.txt").c_str(), O_WRONLY | O_APPEND);
    if (fd < 0 || ::dup2(fd, 1) < 0) ::_exit(121);
  };
  struct Name {
    std::string name;
    const char* stream;
  };
  // Two files under several names: through /dev, through /proc, relative to the folder and as a
  // full path. The plain names lead to the same files as the open descriptors, so looking for /dev
  // or /proc in the name would not be enough.
  const Name names[] = {
      {"/dev/stdout", "standard output"}, {"/dev/fd/1", "standard output"}, {"/proc/self/fd/1", "standard output"},
      {"log.txt", "standard output"},     {dir.file("log.txt"), "standard output"},
      {"/dev/stdin", "standard input"},   {"/dev/fd/0", "standard input"},  {"in.txt", "standard input"},
  };
  for (const std::vector<std::string>& command : kNamedOutputs) {
    for (const Name& n : names) {
      std::vector<std::string> args = withName(command, n.name);
      args.push_back("--force");
      // Standard input is in.txt and standard output is log.txt, so each name in the table really
      // leads to a stream of this very run.
      const ToolRun r = runTool(dir, args, 0, dir.file("in.txt"), 0, toLog);
      EXPECT_EQ(r.status, 1) << command[0] << " " << n.name;
      EXPECT_TRUE(contains(r.err, n.name + ": is this command's " + n.stream + ", which is never written by name"))
          << command[0] << ": " << r.err;
    }
    // Standard output a pipe, as in `quorvante-tool ... /dev/stdout | less`.
    const ToolRun piped = runTool(dir, withName(command, "/dev/stdout"));
    EXPECT_EQ(piped.status, 1) << command[0];
    EXPECT_TRUE(contains(piped.err, "/dev/stdout: is a pipe, not a regular file, and is never replaced")) << piped.err;
    // The refusal must not put part of a result into the pipe either.
    EXPECT_EQ(piped.out, "");
  }
  EXPECT_EQ(readBytes(dir.file("log.txt")), earlier) << "the log keeps its earlier lines, and nothing was written";
  EXPECT_EQ(readBytes(dir.file("in.txt")), "standard input\n");

  // A descriptor by name, the stream closed: never a file put in its place.
  std::filesystem::create_symlink("/proc/self/fd/9", dir.file("fd9.csv"));
  // The first name is a link to a descriptor and the others name it directly, so the check has to
  // look at where a link leads, too.
  for (const std::string name : {"fd9.csv", "/dev/fd/9", "/proc/self/fd/9"}) {
    const ToolRun r = runTool(dir, {"export", "--force", "DJ.PRN", name});
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_TRUE(contains(r.err, name + ": names a file descriptor, which is never written by name")) << r.err;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("fd9.csv")));
  // On Linux /dev/stdout is itself a symbolic link. Replacing links by force would have put a
  // plain file in its place for the whole system when the tests run as root.
  EXPECT_TRUE(std::filesystem::is_symlink("/dev/stdout"));

  // The data file an append rewrites is no standard stream either.
  writeBytes(dir.file("HISTORY.PRN"), readBytes(kSampleDataFile));
  // An append rewrites its first file, so here the name for standard input stands where an output
  // would. HISTORY.PRN is what is open there, and it has to keep its bytes.
  const ToolRun append = runTool(dir, {"append", "/dev/stdin", "a.csv"}, 0, dir.file("HISTORY.PRN"));
  EXPECT_EQ(append.status, 1);
  EXPECT_TRUE(contains(append.err, "/dev/stdin: is this command's standard input")) << append.err;
  EXPECT_EQ(readBytes(dir.file("HISTORY.PRN")), readBytes(kSampleDataFile));

  // - appends to the log as the shell asked.
  const ToolRun dash = runTool(dir, {"export", "-q", "DJ.PRN", "-"}, 0, "/dev/null", 0, toLog);
  EXPECT_EQ(dash.status, 0) << dash.err;
  const std::string log = readBytes(dir.file("log.txt"));
  // The earlier lines come first and the CSV follows directly, so the log was added to and not cut
  // back to nothing.
  EXPECT_TRUE(log.starts_with(earlier + kCsvHeader + "1986-01-10,")) << log.substr(0, 100);
}

// chart -o, png, series -o and export treat a link of the output's name as
// the workstation treats a picture's: with --force the link itself is
// replaced and what it points to (a file, or nothing) is left alone;
// without, the link is refused.
TEST(ToolOutputs, ALinkAtAnOutputsNameIsReplacedNeverWrittenThrough) {
  struct Case {
    std::vector<std::string> args;
    // The name the output has in the folder, which may differ from the argument: chart turns AD
    // into AD.BAS, and the link has to stand at that final name.
    const char* link;
  };
  const Case cases[] = {
      {{"chart", "4", "DJ.PRN", "--answers", "10", "-o", "AD"}, "AD.BAS"},
      {{"chart", "4", "DJ.PRN", "--answers", "10", "--png", "-o", "ad.png"}, "ad.png"},
      {{"png", "CHART.BAS", "out.png"}, "out.png"},
      {{"series", "4", "DJ.PRN", "--answers", "10", "-o", "ad.csv"}, "ad.csv"},
      {{"export", "DJ.PRN", "out.csv"}, "out.csv"},
  };
  const std::string own = "the user's own file\n";
  // Both kinds of link matter: a dangling one looks like a missing file to a check that follows
  // links, and opening it for writing would create a file where it points.
  for (const bool dangling : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.link) + (dangling ? " (dangling)" : ""));
      TempDir dir, elsewhere;
      commandInputs(dir);
      // Written in both rounds, so the entry count below is 1 either way and a file made as
      // "nowhere" would raise it to 2.
      writeBytes(elsewhere.file("outside.txt"), own);
      std::filesystem::create_symlink(elsewhere.file(dangling ? "nowhere" : "outside.txt"), dir.file(c.link));

      const ToolRun refused = runTool(dir, c.args);
      EXPECT_EQ(refused.status, 1);
      EXPECT_TRUE(contains(refused.err, std::string(c.link) + ": is a symbolic link (--force replaces the link itself"))
          << refused.err;
      EXPECT_TRUE(std::filesystem::is_symlink(dir.file(c.link)));

      std::vector<std::string> forced = c.args;
      forced.push_back("--force");
      const ToolRun r = runTool(dir, forced);
      EXPECT_EQ(r.status, 0) << r.err;
      // `is_regular_file` follows links and would accept a link to a file, so the name is also
      // checked not to be a link any more.
      EXPECT_FALSE(std::filesystem::is_symlink(dir.file(c.link)));
      EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(c.link)));
      // Larger than the text the link led to, so this is the command's real output and neither an
      // empty file nor a copy of that text.
      EXPECT_GT(std::filesystem::file_size(dir.file(c.link)), own.size());
      EXPECT_EQ(readBytes(elsewhere.file("outside.txt")), own);
      EXPECT_EQ(elsewhere.entryCount(), 1u) << "nothing made where the link pointed";
      EXPECT_TRUE(test::temporariesIn(dir.path()).empty());
    }
  }
}

// A data file linked to a history kept elsewhere: append adds the days to
// that file through the link, as the workstation writes it; import never
// writes through the link nor puts a file in its place (--force or not).
TEST(ToolOutputs, ALinkedDataFileTakesAppendedDaysButIsNeverReplacedByImport) {
  TempDir dir, history;
  writeBytes(dir.file("november.csv"), kCsvHeader + monthLines(11, 2, 30));
  // The history is made under its direct path, before the link exists, since import refuses to
  // write through one.
  ASSERT_EQ(runTool(dir, {"import", "-q", "november.csv", history.file("DJ.PRN")}).status, 0);
  const std::string november = readBytes(history.file("DJ.PRN"));
  std::filesystem::create_symlink(history.file("DJ.PRN"), dir.file("DJ.PRN"));
  // The answer is the same with and without --force: for a data file the switch does not extend to
  // links, unlike for the outputs in the test before.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"import", "november.csv", "DJ.PRN"}, {"import", "--force", "november.csv", "DJ.PRN"}}) {
    const ToolRun r = runTool(dir, args);
    EXPECT_EQ(r.status, 1) << args[1];
    EXPECT_TRUE(contains(r.err, "DJ.PRN: is a symbolic link (to " + history.file("DJ.PRN") +
                                    "); a data file is never written through a link or in place of one"))
        << r.err;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("DJ.PRN")));
  EXPECT_EQ(readBytes(history.file("DJ.PRN")), november);

  writeBytes(dir.file("december.csv"), kCsvHeader + monthLines(12, 1, 31));
  const ToolRun r = runTool(dir, {"append", "DJ.PRN", "december.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.err, "DJ.PRN: added 31 days")) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("DJ.PRN")));
  const std::string both = readBytes(history.file("DJ.PRN"));
  // As in the monthly update, the end mark is left out of the comparison because the new days take
  // its place.
  EXPECT_EQ(both.substr(0, november.size() - 1), november.substr(0, november.size() - 1));
  EXPECT_GT(both.size(), november.size());
  // A temporary file for the rewrite may stand beside the real file and not beside the link, so it
  // is the history's folder that is counted.
  EXPECT_EQ(history.entryCount(), 1u) << "no temporary left beside the history";
}

// A named pipe or a device as an input is refused at once: no open that
// waits for a writer, no read without end. The alarm turns a hang into a
// failure (status 142).
TEST(ToolInputs, WhatIsNotARegularFileIsRefusedAtOnce) {
  TempDir dir;
  commandInputs(dir);
  ASSERT_EQ(::mkfifo(dir.file("fifo.PRN").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.file("FIFO.BAS").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir.file("fifo.PRN"), dir.file("pipe.csv"));
  std::filesystem::create_symlink("/dev/zero", dir.file("ZERO.BAS"));
  // Counted after the pipes and links are made, so that the comparison at the end sees only what
  // the commands add.
  const size_t entries = dir.entryCount();
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::string pipe = ": is a pipe, not a regular file, and is never read; - reads standard input";
  const std::string device = ": is a device, not a regular file, and is never read; - reads standard input";
  // pipe.csv and ZERO.BAS are links, so the type has to be taken from what they lead to while the
  // message keeps the name as given. /dev/stdin is a device here because `runTool` is given
  // /dev/null for it.
  const Case cases[] = {
      {{"export", "fifo.PRN", "x.csv"}, "fifo.PRN" + pipe},
      {{"export", "/dev/zero", "x.csv"}, "/dev/zero" + device},
      {{"export", "/dev/stdin", "x.csv"}, "/dev/stdin" + device},
      {{"import", "pipe.csv", "X.PRN"}, "pipe.csv" + pipe},
      {{"import", "/dev/zero", "X.PRN"}, "/dev/zero" + device},
      {{"import", "--breadth", "fifo.PRN", "a.csv", "X.PRN"}, "fifo.PRN" + pipe},
      {{"append", "DJ.PRN", "fifo.PRN"}, "fifo.PRN" + pipe},
      {{"append", "DJ.PRN", "/dev/zero"}, "/dev/zero" + device},
      {{"png", "FIFO", "x.png"}, "FIFO.BAS" + pipe},
      {{"png", "ZERO", "x.png"}, "ZERO.BAS" + device},
      {{"series", "4", "fifo.PRN", "--answers", "10"}, "fifo.PRN" + pipe},
      {{"chart", "4", "/dev/zero", "--answers", "10", "-o", "X"}, "/dev/zero" + device},
  };
  for (const Case& c : cases) {
    // A pending alarm survives the exec, so it strikes the tool itself after ten seconds. SIGALRM
    // is signal 14, and a death by signal is reported as 128 + 14 = 142, which fails the check for
    // 1.
    const ToolRun r = runTool(dir, c.args, 0, "/dev/null", 0, [] { ::alarm(10); });
    EXPECT_EQ(r.status, 1) << c.says;
    EXPECT_TRUE(contains(r.err, c.says)) << r.err;
  }
  EXPECT_EQ(dir.entryCount(), entries) << "nothing written";
  EXPECT_EQ(readBytes(dir.file("DJ.PRN")), readBytes(kSampleDataFile));
}

// Every command names the system's reason when standard output fails: a
// full device, or no standard output at all.
TEST(ToolOutputs, AFailedStandardOutputNamesTheSystemsReason) {
  TempDir dir;
  commandInputs(dir);
  // Listings, help and the version are included: they too write to standard output and must not
  // report success when nothing arrived.
  const std::vector<std::vector<std::string>> commands = {
      {"export", "DJ.PRN", "-"},
      {"import", "a.csv", "-"},
      {"png", "CHART.BAS", "-"},
      {"series", "4", "DJ.PRN", "--answers", "10"},
      {"chart", "4", "DJ.PRN", "--answers", "10", "-o", "-"},
      {"chart", "4", "DJ.PRN", "--answers", "10", "--png", "-o", "-"},
      {"series", "--list"},
      {"export", "--help"},
      {"--version"},
  };
  struct Stream {
    const char* what;
    std::function<void()> setUp;
    std::string reason;
  };
  const Stream streams[] = {
      {"/dev/full",
       [] {
         // This device opens like any other and then fails writes with ENOSPC, so the error comes
         // up while writing and not when the output is opened.
         const int fd = ::open("/dev/full", O_WRONLY);
         if (fd < 0 || ::dup2(fd, 1) < 0) ::_exit(121);
       },
       "No space left on device"},
      {"closed", [] { ::close(1); }, "Bad file descriptor"},
  };
  for (const Stream& s : streams) {
    // Not every system has this device; the case with the closed descriptor runs in any event.
    if (std::string(s.what) == "/dev/full" && !std::filesystem::exists("/dev/full")) continue;
    for (const std::vector<std::string>& args : commands) {
      const ToolRun r = runTool(dir, args, 0, "/dev/null", 0, s.setUp);
      EXPECT_EQ(r.status, 1) << s.what << ": " << args[0];
      // Only the end is compared, since the start of the line depends on the command.
      EXPECT_TRUE(r.err.ends_with("standard output: " + s.reason + "\n")) << s.what << ": " << r.err;
      EXPECT_FALSE(contains(r.err, "the write failed")) << r.err;
    }
  }
}

}  // namespace
}  // namespace qv
