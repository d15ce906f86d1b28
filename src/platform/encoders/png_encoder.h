// PNG images through libpng: two-colour ones as 1-bit greyscale, pixel 1
// white, pixel 0 black, and 8-bit greyscale ones. Used for the kitty graphics protocol and for turning
// picture files into PNG. Pure: pixels in, bytes out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen/bitmap.h"
#include "platform/screen/screen_image.h"

namespace qv {

// Any bitmap (a raster scaled for a terminal).
std::string encodePng(const Bitmap& bitmap);

enum class PngScale {
  Doubled,  // 640 x 400: each raster row twice, the proportions of the screen
  Native,   // 640 x 200: one image row per raster row
};

// `levels`: width x height bytes, row by row, 0 black to 255 white.
std::string encodeGreyPng(int width, int height, const std::vector<uint8_t>& levels);

// The raster itself, without scaling across columns.
std::string encodeRasterPng(const ScreenImage& image, PngScale scale);

}  // namespace qv
