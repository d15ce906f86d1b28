// A picture's raster as a two-colour PNG image, encoded by libpng.
#pragma once
#include <string>

#include "platform/screen_image.h"

namespace qv {

enum class PngScale {
  Doubled,  // 640 x 400: each raster row twice, the proportions of the screen
  Native,   // 640 x 200: one image row per raster row
};

// The PNG file's bytes: 1-bit greyscale, pixel 1 white, pixel 0 black.
std::string encodeRasterPng(const ScreenImage& image, PngScale scale);

}  // namespace qv
