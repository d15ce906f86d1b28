// Fuzzes the picture loader and the picture-name rules: any file either
// decodes into the screen's 16 384 bytes or ends with one of the loader's
// messages; a decoded picture encodes back to the bytes it carried; any typed
// name maps to a plain file of the current directory or is refused.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chart/picture_file.h"
#include "chart/picture_viewer.h"
#include "platform/common/key.h"
#include "platform/screen/presenter.h"
#include "platform/common/program_end.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_image.h"

namespace {

class NoKeys : public qv::KeySource {
 public:
  qv::Key nextKey() override { throw qv::ProgramEnd{qv::EndReason::EndOfInput, {}}; }
};

void checkLoad(std::string_view file) {
  std::span<const uint8_t> bytes;
  try {
    bytes = qv::pictureImageBytes(file);
  } catch (const qv::ProgramEnd& e) {
    if (e.reason != qv::EndReason::Error || (e.message != "Input past end" && e.message != "Bad file mode"))
      std::abort();
    return;
  }
  if (bytes.size() > qv::ScreenImage::kBytes || bytes.size() + qv::kPictureHeaderBytes > file.size()) std::abort();
  if (bytes.data() != reinterpret_cast<const uint8_t*>(file.data()) + qv::kPictureHeaderBytes) std::abort();

  // What decodes lands at the start of the image; the rest keeps what it held.
  qv::ScreenImage image;
  image.bytes().fill(0xA5);
  qv::decodePicture(file, image);
  if (!std::equal(bytes.begin(), bytes.end(), image.bytes().begin())) std::abort();
  for (size_t i = bytes.size(); i < qv::ScreenImage::kBytes; ++i)
    if (image.bytes()[i] != 0xA5) std::abort();

  // Saved again, the picture reads back whole and unchanged.
  const std::string again = qv::encodePicture(image);
  if (again.size() != qv::kPictureFileBytes) std::abort();
  qv::ScreenImage back;
  qv::decodePicture(again, back);
  if (back.bytes() != image.bytes()) std::abort();

  NoKeys keys;
  qv::NullPresenter presenter;
  qv::Screen screen(keys, presenter);
  screen.enterGraphicsMode();
  screen.replaceImage(bytes);
  if (!std::equal(bytes.begin(), bytes.end(), screen.image().bytes().begin())) std::abort();
}

// The listing shows any name found on disk in 12 cells, none of them a control character.
void checkListing(const std::string& onDisk) {
  const std::string entry = qv::listingEntry(onDisk);
  if (entry.size() != 12) std::abort();
  for (unsigned char c : entry)
    if (c < 0x20 || c == 0x7F) std::abort();
}

void checkName(const std::string& typed) {
  const std::string mapped = qv::pictureFileName(typed);
  if (mapped.empty() && !typed.empty()) std::abort();
  std::string file;
  try {
    file = qv::typedPictureFile(typed);
  } catch (const qv::ProgramEnd& e) {
    if (e.reason != qv::EndReason::Error || e.message != "Bad file name") std::abort();
    return;
  }
  // Only a name in the current directory: no separator, not "." or "..", not hidden.
  if (file.empty() || file.size() > 255 || file.find('/') != std::string::npos || file.front() == '.') std::abort();
  if (file.find('\0') != std::string::npos) std::abort();
  checkListing(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  checkLoad(input);
  // Names are short; the first line of the input stands for a typed one.
  const std::string firstLine(input.substr(0, std::min(input.find('\n'), size_t{300})));
  checkName(firstLine);
  checkListing(firstLine);
  return 0;
}
