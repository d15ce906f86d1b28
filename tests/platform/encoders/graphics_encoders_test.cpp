// The picture encoders checked by independent decoders: sixel decoded back
// with libsixel's sixel2png, PNG (and so kitty's payload) with netpbm's
// pngtopnm, each compared pixel for pixel with the scaled raster.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/screen/bitmap.h"
#include "platform/encoders/kitty_encoder.h"
#include "platform/encoders/png_encoder.h"
#include "platform/encoders/sixel_encoder.h"
#include "platform/terminal/terminal_presenter.h"
#include "support/pnm_tools.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::haveCommand;
using test::readBytes;
using test::runCommand;
using test::TempDir;
using test::writeBytes;

// A chart-like raster: a frame, a diagonal, a sine-ish line, some glyph-like dots.
ScreenImage sampleRaster() {
  ScreenImage img;
  for (int x = 0; x < 640; ++x) {
    img.setPixel(x, 0, true);
    img.setPixel(x, 199, true);
    img.setPixel(x, (x * 199) / 639, true);
    img.setPixel(x, 100 + (x % 37) - 18, true);
  }
  for (int y = 0; y < 200; ++y) {
    img.setPixel(0, y, true);
    img.setPixel(639, y, true);
  }
  for (int x = 8; x < 80; x += 3)
    for (int y = 192; y < 200; y += 2) img.setPixel(x, y, true);
  return img;
}

bool sameBitmap(const Bitmap& a, const Bitmap& b, std::string& where) {
  if (a.width != b.width || a.height != b.height) {
    where = "size " + std::to_string(a.width) + "x" + std::to_string(a.height) + " vs " + std::to_string(b.width) +
            "x" + std::to_string(b.height);
    return false;
  }
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.at(x, y) != b.at(x, y)) {
        where = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return false;
      }
  return true;
}

Bitmap decodeSixel(const TempDir& dir, const std::string& stream) {
  writeBytes(dir.file("in.six"), stream);
  int status = 0;
  runCommand("sixel2png -i '" + dir.file("in.six") + "' -o '" + dir.file("out.png") + "' 2>&1", status);
  EXPECT_EQ(status, 0);
  const std::string pnm = runCommand("pngtopnm '" + dir.file("out.png") + "' 2>/dev/null", status);
  Bitmap b;
  EXPECT_TRUE(test::readPnm(pnm, b));
  return b;
}

TEST(SixelEncoder, DecodesToTheScaledRasterPixelForPixel) {
  if (!haveCommand("sixel2png") || !haveCommand("pngtopnm")) GTEST_SKIP() << "sixel2png or pngtopnm missing";
  TempDir dir;
  const ScreenImage raster = sampleRaster();
  // Cell sizes: xterm's 6 x 13 (a height that is no multiple of 6), 8 x 16, 10 x 20, and 1:1.
  for (auto [w, h] : {std::pair{480, 325}, std::pair{640, 400}, std::pair{800, 500}, std::pair{640, 200}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const Bitmap scaled = scaleRaster(raster, w, h);
    std::string where;
    EXPECT_TRUE(sameBitmap(decodeSixel(dir, encodeSixel(scaled)), scaled, where)) << where;
  }
}

struct CapturePort : TerminalPort {
  std::string bytes;
  void write(std::string_view b) override { bytes.append(b); }
  TerminalSize size() override { return {}; }
};

TEST(SixelEncoder, WhatThePresenterSendsForAChartDecodesToItsRaster) {
  if (!haveCommand("sixel2png") || !haveCommand("pngtopnm")) GTEST_SKIP() << "sixel2png or pngtopnm missing";
  TempDir dir;
  CapturePort port;
  GraphicsProfile profile;
  profile.backend = GraphicsBackend::Sixel;
  profile.cellWidth = 9;
  profile.cellHeight = 18;
  TerminalPresenter presenter(port, profile, {}, [] { return int64_t{0}; });
  ScreenModel m;
  m.mode = ScreenMode::Graphics;
  m.image = sampleRaster();
  presenter.awaitingAnswer(m);
  const size_t begin = port.bytes.find("\x1bP");
  const size_t end = port.bytes.find("\x1b\\", begin);
  ASSERT_NE(end, std::string::npos);
  const Bitmap expected = scaleRaster(m.image, 80 * 9, 25 * 18);  // the 80 x 25 cells' pixels
  std::string where;
  EXPECT_TRUE(sameBitmap(decodeSixel(dir, port.bytes.substr(begin, end + 2 - begin)), expected, where)) << where;
}

TEST(SixelEncoder, PartialUpdatePaintsOnlyTheBandsAskedFor) {
  if (!haveCommand("sixel2png") || !haveCommand("pngtopnm")) GTEST_SKIP() << "sixel2png or pngtopnm missing";
  TempDir dir;
  Bitmap full(64, 40);
  for (auto& p : full.pixels) p = 1;
  const Bitmap got = decodeSixel(dir, encodeSixel(full, 13, 20));  // bands 2 and 3: rows 12..23
  ASSERT_GE(got.height, 24);
  for (int y = 0; y < got.height; ++y) EXPECT_EQ(got.at(5, y), y >= 12 && y < 24) << "row " << y;
}

TEST(SixelEncoder, StreamShape) {
  Bitmap b(20, 7);
  const std::string s = encodeSixel(b);
  EXPECT_EQ(s.rfind("\x1bP9;1q\"1;1;20;7", 0), 0u);  // square pixels, exact size
  EXPECT_EQ(s.substr(s.size() - 2), "\x1b\\");
  // Blank: each band only the colour-0 fill, the last band only its one row.
  EXPECT_NE(s.find("#0!20~-#0!20@"), std::string::npos);
  EXPECT_EQ(s.find("#1", s.find("100;100;100") + 11), std::string::npos);
}

TEST(PngEncoder, DecodesToTheBitmap) {
  if (!haveCommand("pngtopnm")) GTEST_SKIP() << "pngtopnm missing";
  TempDir dir;
  std::mt19937 rng(7);
  Bitmap noise(61, 17);  // width no multiple of 8, incompressible content
  for (auto& p : noise.pixels) p = static_cast<uint8_t>(rng() & 1);
  for (const Bitmap& b : {scaleRaster(sampleRaster(), 800, 500), noise, Bitmap(1, 1)}) {
    writeBytes(dir.file("a.png"), encodePng(b));
    int status = 0;
    const std::string pnm = runCommand("pngtopnm '" + dir.file("a.png") + "' 2>&1", status);
    ASSERT_EQ(status, 0) << pnm;
    Bitmap back;
    ASSERT_TRUE(test::readPnm(pnm, back));
    std::string where;
    EXPECT_TRUE(sameBitmap(back, b, where)) << where;
  }
}

TEST(PngEncoder, ChartsCompressWell) {
  const std::string png = encodePng(scaleRaster(sampleRaster(), 800, 500));
  EXPECT_LT(png.size(), 800u * 500u / 8u / 4u);  // a quarter of the raw bits at most
}

std::string unbase64(std::string_view s) {
  auto v = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
  };
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : s) {
    const int d = v(c);
    if (d < 0) continue;
    acc = acc << 6 | static_cast<uint32_t>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

TEST(KittyEncoder, ChunksCarryThePngAndPlaceWithoutMovingTheCursor) {
  const Bitmap b = scaleRaster(sampleRaster(), 800, 500);
  const std::string s = encodeKitty(b, 80, 25);
  std::string payload;
  size_t at = 0;
  int chunks = 0;
  bool sawLast = false;
  while ((at = s.find("\x1b_G", at)) != std::string::npos) {
    const size_t semi = s.find(';', at);
    const size_t end = s.find("\x1b\\", semi);
    ASSERT_NE(end, std::string::npos);
    const std::string keys = s.substr(at + 3, semi - at - 3);
    if (chunks == 0) {
      for (const char* k : {"a=T", "f=100", "C=1", "c=80", "r=25", "i=1", "q=2"})
        EXPECT_NE(keys.find(k), std::string::npos) << k;
    }
    EXPECT_LE(end - semi - 1, 4096u);
    ASSERT_FALSE(sawLast) << "a chunk after the last";
    sawLast = keys.find("m=0") != std::string::npos;
    payload += s.substr(semi + 1, end - semi - 1);
    at = end;
    ++chunks;
  }
  EXPECT_TRUE(sawLast);
  EXPECT_EQ(unbase64(payload), encodePng(b));
  EXPECT_EQ(base64("ab"), "YWI=");
  EXPECT_EQ(base64("abc"), "YWJj");
  EXPECT_EQ(base64("a"), "YQ==");
}

TEST(RasterScaling, ShrinkingKeepsThinLinesAndGrowingRepeatsPixels) {
  ScreenImage img;
  for (int y = 0; y < 200; ++y) img.setPixel(301, y, true);  // a one-pixel vertical line
  const Bitmap small = scaleRaster(img, 480, 100);
  int lit = 0;
  for (int x = 0; x < 480; ++x) lit += small.at(x, 50);
  EXPECT_EQ(lit, 1);
  const Bitmap big = scaleRaster(img, 1280, 400);
  for (int x = 600; x < 606; ++x) EXPECT_EQ(big.at(x, 7), x == 602 || x == 603) << x;
  // The rows showing raster rows 8..15 (text row 2) at 13 pixels per text row.
  const RowSpan s = targetRowsFor(8, 16, 325);
  EXPECT_EQ(s.from, 13);
  EXPECT_EQ(s.to, 26);
}

}  // namespace
}  // namespace qv
