// The PNG writer checked by libpng's own decoder: every pixel of the raster
// comes back, twice per row by default, once with the native scale.
#include "platform/encoders/png_encoder.h"

#include <png.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<png_byte> grey;  // one byte a pixel, 0 or 255
};

Decoded decode(const std::string& bytes) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  Decoded d;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
    ADD_FAILURE() << "libpng: " << img.message;
    return d;
  }
  img.format = PNG_FORMAT_GRAY;
  d.width = static_cast<int>(img.width);
  d.height = static_cast<int>(img.height);
  d.grey.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, d.grey.data(), 0, nullptr)) ADD_FAILURE() << "libpng: " << img.message;
  return d;
}

// A raster that tells rows, columns and both byte halves apart: the corners,
// a diagonal, and a pattern that differs on even and odd rows.
ScreenImage testRaster() {
  ScreenImage img;
  for (int y = 0; y < ScreenImage::kHeight; ++y) {
    img.setPixel(y * 3, y, true);
    if (y % 2 == 1) img.setPixel(600 + y % 40, y, true);
  }
  img.setPixel(0, 0, true);
  img.setPixel(639, 0, true);
  img.setPixel(0, 199, true);
  img.setPixel(639, 199, true);
  return img;
}

TEST(PngWriter, TwoColourOneBitGreyscale) {
  const std::string png = encodeRasterPng(testRaster(), PngScale::Doubled);
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(static_cast<int>(png[24]), 1) << "bit depth";
  EXPECT_EQ(static_cast<int>(png[25]), PNG_COLOR_TYPE_GRAY);
  EXPECT_EQ(encodeRasterPng(testRaster(), PngScale::Doubled), png) << "the same raster gives the same bytes";
}

TEST(PngWriter, DecodesToTheRastersPixels) {
  const ScreenImage raster = testRaster();
  for (PngScale scale : {PngScale::Doubled, PngScale::Native}) {
    const int repeat = scale == PngScale::Doubled ? 2 : 1;
    const Decoded d = decode(encodeRasterPng(raster, scale));
    ASSERT_EQ(d.width, 640);
    ASSERT_EQ(d.height, 200 * repeat);
    int wrong = 0;
    for (int r = 0; r < d.height; ++r)
      for (int x = 0; x < d.width; ++x) {
        const png_byte want = raster.pixel(x, r / repeat) ? 255 : 0;
        if (d.grey[static_cast<size_t>(r * d.width + x)] != want && wrong++ < 5)
          ADD_FAILURE() << "image pixel (" << x << ", " << r << ") repeat " << repeat;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace qv
