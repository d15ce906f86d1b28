// Sixel encoding of a two-colour bitmap. Pure: bitmap in, bytes out.
// Pixels are declared square (raster attributes "1;1;W;H), so the caller
// scales; colour 0 is painted black and colour 1 white, so the picture does
// not depend on the terminal's own background.
#pragma once
#include <string>

#include "platform/screen/bitmap.h"

namespace qv {

// The whole bitmap, or only the bands of six pixel rows that touch rows
// [paintFrom, paintTo): the other bands are left unpainted (transparent),
// so they keep what the terminal already shows there.
std::string encodeSixel(const Bitmap& bitmap, int paintFrom = 0, int paintTo = -1);

}  // namespace qv
