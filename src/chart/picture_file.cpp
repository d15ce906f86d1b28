// Picture files byte for byte, the mapping from typed names to file names,
// and saving and loading through the file services.
#include "chart/picture_file.h"

#include <algorithm>

#include "platform/common/cp437.h"
#include "platform/files/file_services.h"
#include "platform/common/program_end.h"

namespace qv {

namespace {

constexpr uint8_t kMarker = 0xFD;
constexpr uint8_t kEndMark = 0x1A;
constexpr size_t kLongestFileName = 255;  // bytes in one name on this file system

bool isControl(uint8_t ch) { return ch < 0x20 || ch == 0x7F; }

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
  if (file.empty()) failWith("Input past end");
  if (bytes[0] != kMarker) failWith("Bad file mode");
  if (file.size() < kPictureHeaderBytes) failWith("Input past end");
  const size_t length = static_cast<size_t>(bytes[5]) | static_cast<size_t>(bytes[6]) << 8;
  // A longer length (never written here) would run past the screen: the screen's worth is taken.
  const size_t copied = std::min(length, ScreenImage::kBytes);
  // A file cut short is refused whole rather than shown in part.
  if (file.size() - kPictureHeaderBytes < copied) failWith("Input past end");
  return {bytes + kPictureHeaderBytes, copied};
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
  if (typedName.empty() || typedName.front() == '.') failWith("Bad file name");
  for (char c : typedName)
    if (c == '/' || isControl(static_cast<uint8_t>(c))) failWith("Bad file name");
  // The screen's characters are code page 437; the file system's names are UTF-8.
  std::string file = cp437ToUtf8(pictureFileName(typedName));
  if (file.size() > kLongestFileName) failWith("Bad file name");
  return file;
}

void savePicture(const std::string& typedName, const ScreenImage& image) {
  writeFileAtomically(typedPictureFile(typedName), encodePicture(image));
}

void loadPicture(const std::string& typedName, Screen& screen) {
  const std::optional<std::string> file = readOrdinaryFile(typedPictureFile(typedName));
  if (!file) failWith("File not found");
  screen.replaceImage(pictureImageBytes(*file));
}

}  // namespace qv
