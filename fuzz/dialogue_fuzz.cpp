// Fuzzes the whole dialogue: the input is a script of answers (one per line,
// a few control bytes standing for editing keys) typed into the program as
// main runs it, against fresh data files and one saved picture in a scratch
// directory. Every run must end in order - by choice 6, a file
// error's message or the end of the script - and never by a crash, a
// sanitizer report, a stray exception or a question that stops reading.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/application.h"
#include "chart/picture_file.h"
#include "core/data_file.h"
#include "core/day_table.h"
#include "core/main_menu.h"
#include "platform/common/key.h"
#include "platform/common/program_end.h"
#include "platform/screen/screen_image.h"
#include "support/day_files.h"
#include "support/scripted_keys.h"
#include "support/temp_dir.h"

namespace {

constexpr int kDays = 30;

// One scratch directory per process, the current directory only while a
// run lasts: libFuzzer itself reads and writes paths relative to its own.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-dialogue-fuzz-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    path_ = tmpl;
  }
  ~ScratchDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

qv::DayRow madeDay(float date, float high, float low, float close, float advances, float declines) {
  return qv::storedDay(date, high, low, close, advances, declines);
}

std::string dataFileOf(int days, qv::DayRow (*day)(int)) {
  std::string out;
  for (int i = 1; i <= days; ++i) qv::writeDayLines(out, day(i));
  return out + '\x1A';
}

// Every run starts from the same files: DJ.PRN of 30 days, a picture PIC.BAS
// to view, and data files an answer can load instead: FLAT.PRN (nothing
// moves: every difference and count is zero), ONE.PRN (a single day),
// FULL.PRN (499 days, one short of what the table holds) and WILD.PRN
// (values at the ends of the float range, signs mixed). Whatever an
// earlier run saved or replaced is gone.
void resetFiles() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec))
    std::filesystem::remove_all(entry.path(), ec);
  static const std::string dataFile = qv::test::sampleDataFile(kDays);
  static const std::string flat =
      dataFileOf(kDays, [](int i) { return madeDay(static_cast<float>(870100 + i), 100.0f, 100.0f, 100.0f, 0.0f, 0.0f); });
  static const std::string one = dataFileOf(1, [](int i) { return qv::test::sampleDay(i); });
  static const std::string full = qv::test::sampleDataFile(qv::kMaxDays - 1);
  static const std::string wild = qv::test::wildDataFile(kDays);
  static const std::string picture = [] {
    qv::ScreenImage image;
    for (int x = 0; x < qv::ScreenImage::kWidth; ++x) image.setPixel(x, x % qv::ScreenImage::kHeight, true);
    return qv::encodePicture(image);
  }();
  qv::test::writeBytes("DJ.PRN", dataFile);
  qv::test::writeBytes("FLAT.PRN", flat);
  qv::test::writeBytes("ONE.PRN", one);
  qv::test::writeBytes("FULL.PRN", full);
  qv::test::writeBytes("WILD.PRN", wild);
  qv::test::writeBytes("PIC.BAS", picture);
}

// The data files a run starts with, and how many days each holds.
struct StartingFile {
  const char* name;
  size_t days;
};
constexpr StartingFile kDataFiles[] = {
    {"DJ.PRN", kDays}, {"FLAT.PRN", kDays}, {"ONE.PRN", 1}, {"FULL.PRN", qv::kMaxDays - 1}, {"WILD.PRN", kDays}};

// Days are only ever added or rewritten in place: after any run each data
// file still reads whole and holds at least the days it held - unless the
// user saved a picture under its name while another file was loaded, which
// replaces it as asked (the loaded one is refused as a picture's name).
void checkDataFilesKept() {
  for (const StartingFile& f : kDataFiles) {
    const std::string bytes = qv::test::readBytes(f.name);
    if (!bytes.empty() && static_cast<uint8_t>(bytes[0]) == 0xFD) continue;
    try {
      if (qv::readDataFileDays(bytes).days.size() < f.days) std::abort();
    } catch (const qv::ProgramEnd&) {
      std::abort();
    }
  }
}

// The keys a byte stands for: '\n' ends an answer; a few control bytes are
// the editing keys and the break key; every other byte is typed as it is.
qv::Key keyFor(uint8_t byte) {
  using K = qv::Key::Kind;
  switch (byte) {
    case '\n': return {K::Enter, 0};
    case 0x01: return {K::Home, 0};
    case 0x02: return {K::Left, 0};
    case 0x03: return {K::Break, 0};
    case 0x04: return {K::Delete, 0};
    case 0x05: return {K::End, 0};
    case 0x06: return {K::Right, 0};
    case 0x08: return {K::Backspace, 0};
    case 0x1B: return {K::Escape, 0};
    default: return {K::Char, byte};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchDirectory scratch;
  const InDirectory in(scratch.path());
  resetFiles();

  qv::test::Harness h;
  for (size_t i = 0; i < size; ++i) h.keys.press(keyFor(data[i]));
  // The last answer counts even without its line end.
  if (size > 0 && data[size - 1] != '\n') h.keys.press({qv::Key::Kind::Enter, 0});

  try {
    qv::runProgram(h.session, qv::programMenuHandlers());
    std::abort();  // runProgram only ever ends by ProgramEnd
  } catch (const qv::ProgramEnd& end) {
    // The script ran out, or the program ended as its dialogue says.
    if (end.reason == qv::EndReason::Error && end.message.empty()) std::abort();
  }
  checkDataFilesKept();
  return 0;
}
