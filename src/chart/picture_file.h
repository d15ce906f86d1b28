// Picture files: the graphics screen's 16 384 bytes behind a 7-byte header,
// their names, and saving and loading them. Free of dialogue, so the
// companion tool reads pictures with the same code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/screen/screen.h"
#include "platform/screen/screen_image.h"

namespace qv {

inline constexpr size_t kPictureHeaderBytes = 7;
inline constexpr size_t kPictureFileBytes = 16512;  // 129 records of 128 bytes

// 0xFD, 0xB800, 0, 16384 (words least significant byte first), the image,
// 0x1A, and zeros up to kPictureFileBytes.
std::string encodePicture(const ScreenImage& image);

// The image bytes a picture file carries: `length` bytes from offset 7, at
// most 16 384 of them. Ends the program with "Bad file mode" when the first
// byte is not 0xFD and with "Input past end" when the file stops before the
// header or the bytes it announces. Segment, offset, end mark and fill are
// not looked at.
std::span<const uint8_t> pictureImageBytes(std::string_view file);
// A picture file's bytes as far as they count, read no further: the marker,
// the rest of the header, and the image bytes the header announces (at most
// 16 384), so a long file of another kind costs nothing. nullopt when there
// is no such file; the refusals of pictureImageBytes, the first as soon as
// the first byte is read. `ordinaryOnly`: a pipe or a device is "Bad file mode".
std::optional<std::string> readPictureFile(const std::string& fileName, bool ordinaryOnly);
// Copies the file's image bytes over the start of `image`; a shorter length
// leaves the rest of `image` as it was.
void decodePicture(std::string_view file, ScreenImage& image);

// The extension rule on the last part of a path: a name without "." gets
// ".BAS"; a name ending in "." has an empty extension, which on this file
// system is the name without the dot.
std::string pictureFileName(const std::string& name);

// The file a name typed at the picture questions (code page 437) stands for,
// in the current directory. "Bad file name" for a name that is empty, starts
// with "." (a hidden file the listing would never show, or the directory
// itself), holds "/" or a control character, or is too long.
std::string typedPictureFile(const std::string& typedName);

// Creates or replaces the file, and a symbolic link of that name itself
// (what it points to is left alone); the screen is not changed. A name
// that is the data file `dataFileName` (code page 437, as typed), a link on
// the way to it, or a file that keeps its unsaved days is "Bad file name":
// a picture never takes the place of the history.
void savePicture(const std::string& typedName, const ScreenImage& image, const std::string& dataFileName = {});
// Reads the file and shows its image at once; "File not found" when there is none.
void loadPicture(const std::string& typedName, Screen& screen);

}  // namespace qv
