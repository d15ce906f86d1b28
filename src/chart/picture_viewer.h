// Main-menu choice 4: the directory listing and showing a saved picture.
#pragma once
#include <string>

#include "core/session.h"

namespace qv {

// The 12-character listing entry of a file name: the name part padded to 8,
// "." (or a space without extension), the extension padded to 3. A part too
// long for its field shows its start and "~" in its last place; characters
// the screen cannot show, and control characters, show as "?".
std::string listingEntry(const std::string& fileName);

// Prints the entries of the current directory's files at the cursor, six to
// an 80-column line. An empty directory ends the program with "File not found".
void listFiles(Session& s);

// Lists the files on the graphics screen, asks for a picture's name, shows
// it until Enter and returns to the menu, which stays on the graphics screen.
void viewPicture(Session& s);

}  // namespace qv
