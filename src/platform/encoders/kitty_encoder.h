// The kitty graphics protocol: a bitmap, or a box of it, placed at the
// cursor without moving it (so it can never scroll the screen). Pure:
// bitmap in, bytes out.
#pragma once
#include <string>
#include <string_view>

#include "platform/screen/bitmap.h"

namespace qv {

struct KittyPlacement {
  int id = 1;  // transmitting an id again replaces that image
  int placementId = 0;  // placing an id and placement id again replaces that placement (0: none)
  int z = 0;   // below 0: under the text layer, so the cursor shows over the picture
  // Cells to stretch the picture over; 0 x 0: its own pixels, one per screen pixel.
  int columns = 0;
  int rows = 0;
};

// The whole bitmap as a PNG.
std::string encodeKitty(const Bitmap& bitmap, const KittyPlacement& placement);

// The box x, y, width x height of the bitmap, as zlib-compressed RGB or as a
// PNG, whichever is shorter.
std::string encodeKittyBox(const Bitmap& bitmap, int x, int y, int width, int height, const KittyPlacement& placement);

// Deletes every picture placed with this z-index and frees its data.
std::string kittyDeleteLayer(int z);

// Deletes every picture on the screen and frees its data.
std::string_view kittyDeleteAll();

std::string base64(std::string_view bytes);

}  // namespace qv
