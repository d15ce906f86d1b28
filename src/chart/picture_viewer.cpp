// The picture viewer: the 8.3 directory listing and the show-until-Enter dialogue.
#include "chart/picture_viewer.h"

#include <vector>

#include "chart/picture_file.h"
#include "platform/common/cp437.h"
#include "platform/files/file_services.h"
#include "platform/common/program_end.h"

namespace qv {

namespace {

constexpr size_t kNameField = 8;
constexpr size_t kExtensionField = 3;
constexpr int kEntryStep = 13;  // an entry and the space after it

// Names on disk are UTF-8 (or stray bytes); the screen shows code page 437.
// Control characters would show as the PC's picture glyphs and mislead, so
// they become "?" like anything else the screen cannot show.
std::string shownName(const std::string& fileName) {
  std::string shown = utf8ToCp437(fileName);
  for (char& c : shown) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return shown;
}

std::string field(std::string part, size_t width) {
  if (part.size() > width) {
    part.resize(width - 1);
    part += '~';
  }
  part.resize(width, ' ');
  return part;
}

}  // namespace

std::string listingEntry(const std::string& fileName) {
  const std::string shown = shownName(fileName);
  const size_t dot = shown.rfind('.');
  const std::string name = dot == std::string::npos ? shown : shown.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : shown.substr(dot + 1);
  return field(name, kNameField) + (extension.empty() ? ' ' : '.') + field(extension, kExtensionField);
}

void listFiles(Session& s) {
  const std::vector<std::string> names = listDirectory();
  if (names.empty()) failWith("File not found", {}, "the current directory holds no file");
  Screen& screen = s.console.screen();
  for (const std::string& name : names) {
    // Character by character with the ordinary cursor rules, no fit check: a long listing scrolls.
    screen.putChars(listingEntry(name));
    if (screen.cursorColumn() - 1 + kEntryStep >= kColumns) {
      screen.lineEnd();
    } else {
      screen.putChars(" ");
    }
  }
  if (screen.cursorColumn() != 1) screen.lineEnd();
}

void viewPicture(Session& s) {
  Console& c = s.console;
  c.enterGraphicsMode();
  listFiles(s);
  c.printAt(15, 10);
  const std::string name = c.askText("name of picture file?:");
  loadPicture(name, c.screen());
  // Any number ends the showing; the value is not used.
  c.askNumber("", true);
}

}  // namespace qv
