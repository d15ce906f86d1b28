// The kitty graphics protocol: a bitmap sent as PNG and placed over a block
// of cells without moving the cursor (so it can never scroll the screen).
// Pure: bitmap in, bytes out.
#pragma once
#include <string>
#include <string_view>

#include "platform/screen/bitmap.h"

namespace qv {

inline constexpr int kKittyImageId = 1;

// Transmits the bitmap as image kKittyImageId (replacing an earlier one with
// that id) and places it at the cursor, stretched over columns x rows cells.
std::string encodeKitty(const Bitmap& bitmap, int columns, int rows);

// Deletes the image and frees its data.
std::string_view kittyDelete();

std::string base64(std::string_view bytes);

}  // namespace qv
