// Picture files byte for byte, the mapping from typed names to file names,
// and saving and loading through the file services.
#include "chart/picture_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/data_file_commit.h"
#include "platform/common/cp437.h"
#include "platform/files/file_services.h"
#include "platform/common/program_end.h"

namespace qv {

namespace {

constexpr uint8_t kMarker = 0xFD;
constexpr uint8_t kEndMark = 0x1A;
constexpr size_t kLongestFileName = 255;  // bytes in one name on this file system

bool isControl(uint8_t ch) { return ch < 0x20 || ch == 0x7F; }

// The image length of a header (at least its 7 bytes): a longer length than
// the screen's (never written here) would run past it, so the screen's worth
// is taken.
size_t announcedLength(std::string_view header) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(header.data());
  const size_t length = static_cast<size_t>(bytes[5]) | static_cast<size_t>(bytes[6]) << 8;
  return std::min(length, ScreenImage::kBytes);
}

}  // namespace

std::string encodePicture(const ScreenImage& image) {
  std::string out(kPictureFileBytes, '\0');
  static constexpr uint8_t kHeader[kPictureHeaderBytes] = {kMarker, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
  std::copy(std::begin(kHeader), std::end(kHeader), out.begin());
  std::copy(image.bytes().begin(), image.bytes().end(), out.begin() + kPictureHeaderBytes);
  out[kPictureHeaderBytes + ScreenImage::kBytes] = static_cast<char>(kEndMark);
  return out;
}

std::span<const uint8_t> pictureImageBytes(std::string_view file) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  if (file.empty()) failWith("Input past end", {}, "the file is empty");
  if (bytes[0] != kMarker) failWith("Bad file mode", {}, "not a picture file: its first byte is not 0xFD");
  if (file.size() < kPictureHeaderBytes) failWith("Input past end", {}, "the file ends inside the picture header");
  const size_t copied = announcedLength(file);
  // A file cut short is refused whole rather than shown in part.
  if (file.size() - kPictureHeaderBytes < copied)
    failWith("Input past end", {}, "the file ends before the " + std::to_string(copied) + " bytes its header announces");
  return {bytes + kPictureHeaderBytes, copied};
}

std::optional<std::string> readPictureFile(const std::string& fileName, bool ordinaryOnly) {
  std::optional<InputFile> in = InputFile::open(fileName, ordinaryOnly);
  if (!in) return std::nullopt;
  try {
    std::string bytes = in->read(1);
    if (!bytes.empty() && static_cast<uint8_t>(bytes[0]) == kMarker) bytes += in->read(kPictureHeaderBytes - 1);
    if (bytes.size() == kPictureHeaderBytes) bytes += in->read(announcedLength(bytes));
    pictureImageBytes(bytes);  // every refusal of a file that is there
    return bytes;
  } catch (ProgramEnd& e) {
    if (e.file.empty()) e.file = fileName;
    throw;
  }
}

void decodePicture(std::string_view file, ScreenImage& image) {
  const std::span<const uint8_t> bytes = pictureImageBytes(file);
  std::copy(bytes.begin(), bytes.end(), image.bytes().begin());
}

std::string pictureFileName(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t lastPart = slash == std::string::npos ? 0 : slash + 1;
  if (name.find('.', lastPart) == std::string::npos) return name + ".BAS";
  if (name.size() > lastPart + 1 && name.back() == '.') return name.substr(0, name.size() - 1);
  return name;
}

std::string typedPictureFile(const std::string& typedName) {
  const std::string shown = cp437ToUtf8(typedName);
  if (typedName.empty()) failWith("Bad file name", {}, "an empty picture name");
  if (typedName.front() == '.') failWith("Bad file name", shown, "a picture name may not start with \".\"");
  for (char c : typedName) {
    if (c == '/') failWith("Bad file name", shown, "a picture is a file of the current directory: no \"/\" in its name");
    if (isControl(static_cast<uint8_t>(c))) failWith("Bad file name", shown, "a control character in the name");
  }
  // The screen's characters are code page 437; the file system's names are UTF-8.
  std::string file = cp437ToUtf8(pictureFileName(typedName));
  if (file.size() > kLongestFileName) failWith("Bad file name", file, std::strerror(ENAMETOOLONG));
  return file;
}

namespace {

// Saving the picture replaces the entry `file` of the current directory; the
// data file is reached through each entry on its way.
void refuseDataFileEntry(const std::string& file, const std::string& dataFileName) {
  if (dataFileName.empty()) return;
  const std::string dataFile = cp437ToUtf8(dataFileName);
  const std::vector<DirectoryEntry> picture = entriesOnTheWay(file);
  if (picture.empty()) return;
  const DirectoryEntry& replaced = picture.front();
  for (const DirectoryEntry& e : entriesOnTheWay(dataFile)) {
    if (e.device != replaced.device || e.inode != replaced.inode) continue;
    if (e.name == replaced.name)
      failWith("Bad file name", file, "the data file loaded (" + dataFile + ") is there; a picture never replaces it");
    if (isUnsavedDaysFileName(replaced.name, e.name))
      failWith("Bad file name", file, "it keeps days of the data file loaded (" + dataFile + ") that could not be written");
  }
}

}  // namespace

// A picture belongs to the current directory: a symbolic link of its name is
// replaced by the picture, never written through.
void savePicture(const std::string& typedName, const ScreenImage& image, const std::string& dataFileName) {
  const std::string file = typedPictureFile(typedName);
  refuseDataFileEntry(file, dataFileName);
  writeFileAtomically(file, encodePicture(image), Links::Replace);
}

void loadPicture(const std::string& typedName, Screen& screen) {
  const std::string name = typedPictureFile(typedName);
  const std::optional<std::string> file = readPictureFile(name, true);
  if (!file) failNotFound(name);
  screen.replaceImage(pictureImageBytes(*file));
}

}  // namespace qv
