// PNG through libpng, into memory. libpng reports errors by longjmp, so the
// function that calls setjmp holds no object with a destructor; the packed
// rows are prepared before it. A 1-bit greyscale row packs its leftmost pixel
// into the top bit, as the raster does, so raster rows go over unchanged.
#include "platform/encoders/png_encoder.h"

#include <png.h>

#include <csetjmp>
#include <new>
#include <stdexcept>
#include <vector>

namespace qv {

namespace {

// Called by libpng for each piece of output. An exception must not pass through libpng's C frames,
// so running out of memory is turned into a libpng error, which ends at the setjmp in writeImage.
void appendToString(png_structp png, png_bytep data, png_size_t length) {
  try {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

// A string has nothing to flush, but a null pointer here would select libpng's default flush,
// which treats the output pointer as a FILE.
void noFlush(png_structp) {}

// An error handler must not return to libpng. The text is dropped; encodeRows throws its own
// message once the jump has made writeImage return false.
[[noreturn]] void jumpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void ignoreWarning(png_structp, png_const_charp) {}

bool writeImage(png_structp png, png_infop info, std::string* out, png_bytepp rows, png_uint_32 width,
                png_uint_32 height, int bitDepth) {
  // Set before the calls below, because an error in one of them comes back here with a nonzero
  // value.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, appendToString, noFlush);
  png_set_IHDR(png, info, width, height, bitDepth, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// `rows[r]` points at the packed bits (or bytes) of image row r.
std::string encodeRows(std::vector<png_bytep>& rows, int width, int height, int bitDepth = 1) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
  if (png == nullptr) throw std::bad_alloc();
  png_infop info = png_create_info_struct(png);
  // A missing info struct skips the writing and counts as a failure, so it reaches the same
  // cleanup.
  const bool ok = info != nullptr && writeImage(png, info, &out, rows.data(), static_cast<png_uint_32>(width),
                                                static_cast<png_uint_32>(height), bitDepth);
  // Freed before the throw below, so success and failure both release libpng's structs.
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  if (!ok) throw std::runtime_error("the PNG image could not be encoded");
  return out;
}

}  // namespace

std::string encodePng(const Bitmap& bitmap) {
  // Rounded up to whole bytes: a width of 10 takes 2 bytes, and pixel 9 is bit 0x40 of the second.
  // The unused bits stay 0.
  const size_t rowBytes = (static_cast<size_t>(bitmap.width) + 7) / 8;
  std::vector<png_byte> packed(rowBytes * static_cast<size_t>(bitmap.height), 0);
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x)
      if (bitmap.at(x, y))
        packed[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8)] |= static_cast<png_byte>(0x80u >> (x % 8));
  std::vector<png_bytep> rows(static_cast<size_t>(bitmap.height));
  // The row pointers lead into the packed buffer, which must neither be resized nor go away before
  // encodeRows returns.
  for (int y = 0; y < bitmap.height; ++y) rows[static_cast<size_t>(y)] = &packed[static_cast<size_t>(y) * rowBytes];
  return encodeRows(rows, bitmap.width, bitmap.height);
}

std::string encodeRasterPng(const ScreenImage& image, PngScale scale) {
  constexpr int kRowBytes = ScreenImage::kWidth / 8;
  // Doubling affects the height only; the width stays that of the raster.
  const int repeat = scale == PngScale::Doubled ? 2 : 1;
  const int height = ScreenImage::kHeight * repeat;
  std::vector<png_byte> pixels(static_cast<size_t>(ScreenImage::kHeight) * kRowBytes);
  for (int y = 0; y < ScreenImage::kHeight; ++y)
    for (int b = 0; b < kRowBytes; ++b) pixels[static_cast<size_t>(y * kRowBytes + b)] = image.run(8 * b, y);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  // Doubled rows share their pixels instead of being copied: image rows 0 and 1 both point at
  // raster row 0, rows 2 and 3 at row 1.
  for (int r = 0; r < height; ++r) rows[static_cast<size_t>(r)] = &pixels[static_cast<size_t>(r / repeat * kRowBytes)];
  return encodeRows(rows, ScreenImage::kWidth, height);
}

std::string encodeGreyPng(int width, int height, const std::vector<uint8_t>& levels) {
  // Copied because libpng takes pointers to non-const bytes. The levels are one byte a pixel, row
  // after row without padding, and must number at least width times height.
  std::vector<png_byte> copy(levels.begin(), levels.end());
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = &copy[static_cast<size_t>(y) * static_cast<size_t>(width)];
  return encodeRows(rows, width, height, 8);
}

}  // namespace qv
