// The picture encoders checked by independent decoders: sixel decoded back
// with libsixel's sixel2png, PNG (and so kitty's payload) with netpbm's
// pngtopnm, each compared pixel for pixel with the scaled raster.
#include <gtest/gtest.h>

#include <map>

#include <random>
#include <string>

#include "platform/screen/bitmap.h"
#include "platform/encoders/kitty_encoder.h"
#include "platform/encoders/png_encoder.h"
#include "platform/encoders/sixel_encoder.h"
#include "support/picture_terminal.h"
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

// Two independent decoders: libsixel's sixel2png, and the test terminal's
// own (libsixel misreads some register-fill pictures, which xterm draws right).
TEST(SixelEncoder, DecodesToTheBitmapPixelForPixel) {
  const ScreenImage raster = sampleRaster();
  const bool haveSixel2png = haveCommand("sixel2png") && haveCommand("pngtopnm");
  TempDir dir;
  // Sizes: a height that is no multiple of 6, rows doubled, a larger scale, 1:1.
  for (auto [w, h] : {std::pair{480, 325}, std::pair{640, 400}, std::pair{800, 500}, std::pair{640, 200}}) {
    for (SixelBackground bg : {SixelBackground::Painted, SixelBackground::RegisterFill, SixelBackground::TerminalBlack}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " background " + std::to_string(static_cast<int>(bg)));
      const Bitmap scaled = scaleRaster(raster, w, h);
      const std::string stream = encodeSixel(scaled, bg);
      const test::SixelPicture p = test::decodeSixel(stream, bg == SixelBackground::TerminalBlack);
      ASSERT_EQ(p.width, w);
      ASSERT_EQ(p.height, h);
      Bitmap back(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          ASSERT_GE(p.at(x, y), 0) << "pixel (" << x << ", " << y << ") left to the terminal";
          back.set(x, y, p.at(x, y) == 1);
        }
      std::string where;
      EXPECT_TRUE(sameBitmap(back, scaled, where)) << where;
      if (haveSixel2png && bg == SixelBackground::Painted) {
        EXPECT_TRUE(sameBitmap(decodeSixel(dir, stream), scaled, where)) << "sixel2png: " << where;
      }
    }
  }
}

TEST(SixelEncoder, ABoxOfTheBitmapIsAPictureOfItsOwn) {
  Bitmap b(64, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) b.set(x, y, (x + y) % 5 == 0);
  for (SixelBackground bg : {SixelBackground::Painted, SixelBackground::RegisterFill}) {
    const test::SixelPicture p = test::decodeSixel(encodeSixel(b, 16, 13, 8, 16, bg));
    ASSERT_EQ(p.width, 8);
    ASSERT_EQ(p.height, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(p.at(x, y), b.at(16 + x, 13 + y) ? 1 : 0) << x << "," << y;
  }
  // A box without one white pixel is painted black even under the register
  // fill: xterm would not draw an empty picture at all.
  const Bitmap blank(16, 16);
  const test::SixelPicture p = test::decodeSixel(encodeSixel(blank, 0, 0, 16, 16, SixelBackground::RegisterFill));
  ASSERT_EQ(p.width, 16);
  for (int v : p.pixels) EXPECT_EQ(v, 0);
  EXPECT_NE(encodeSixel(blank, 0, 0, 16, 16, SixelBackground::RegisterFill).find("#0!16~"), std::string::npos);
}

TEST(SixelEncoder, StreamShape) {
  Bitmap b(20, 13);
  b.set(3, 0, true);
  const std::string painted = encodeSixel(b);
  EXPECT_EQ(painted.rfind("\x1bP9;1q\"1;1;20;13#0;2;0;0;0#1;2;100;100;100", 0), 0u);  // square pixels, exact size
  EXPECT_EQ(painted.substr(painted.size() - 2), "\x1b\\");
  // Each band filled with colour 0 first, the last band only its one row.
  EXPECT_NE(painted.find("#0!20~$#1???@-#0!20~-#0!20@"), std::string::npos);
  // The register fill: P2 = 0, only the white defined and painted, and no
  // band ends owed after the last white pixel.
  const std::string fill = encodeSixel(b, SixelBackground::RegisterFill);
  EXPECT_EQ(fill, "\x1bPq\"1;1;20;13#1;1;;100#1???@\x1b\\");
}

// Where the terminal draws with a known register until one is selected
// (xterm 379: 3, as the test decoder starts), the register fill defines white
// there and selects nothing; the picture decodes the same. Painted black and
// a terminal's own black keep their colours as they were.
TEST(SixelEncoder, TheDefaultInkRegisterSavesTheSelection) {
  Bitmap b(40, 15);
  for (int x = 0; x < 30; ++x) b.set(x, x % 15, true);
  EXPECT_EQ(encodeSixel(b, 0, 0, 8, 6, SixelBackground::RegisterFill, {}, 3),
            "\x1bPq\"1;1;8;6#3;1;;100@ACGO_\x1b\\");
  const struct {
    SixelBackground background;
    size_t saved;
  } cases[] = {{SixelBackground::RegisterFill, 2}, {SixelBackground::Painted, 0}, {SixelBackground::TerminalBlack, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.background));
    const bool terminalBlack = c.background == SixelBackground::TerminalBlack;
    for (const std::string& s : {encodeSixel(b, c.background, 3), encodeSixel(b, 4, 2, 30, 13, c.background, {}, 3)}) {
      const test::SixelPicture p = test::decodeSixel(s, terminalBlack);
      const int x0 = p.width == 40 ? 0 : 4, y0 = p.width == 40 ? 0 : 2;
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) ASSERT_EQ(p.at(x, y) == 1, b.at(x0 + x, y0 + y)) << x << "," << y;
    }
    EXPECT_EQ(encodeSixel(b, c.background).size() - encodeSixel(b, c.background, 3).size(), c.saved);
  }
  // A box without white is painted black as before, its colours defined.
  EXPECT_EQ(encodeSixel(b, 32, 0, 8, 15, SixelBackground::RegisterFill, {}, 3),
            encodeSixel(b, 32, 0, 8, 15, SixelBackground::RegisterFill));
}

// On a terminal that shows its black background under unpainted pixels as
// far as the data reaches, each picture's data must reach its whole box, or
// a patch leaves old pixels beside and below its white; the white is exact
// and nothing but the white is painted.
TEST(SixelEncoder, TerminalBlackReachesTheWholeBox) {
  Bitmap b(64, 40);
  b.set(3, 0, true);                       // ink only at the top left
  for (int x = 0; x < 64; ++x) b.set(x, 20, true);  // a full-width line in the middle
  const struct {
    int x, y, w, h;
    const char* what;
  } boxes[] = {{0, 0, 20, 13, "ink in the first band only"}, {0, 0, 64, 40, "the whole bitmap"},
               {2, 18, 30, 22, "last bands empty"},        {0, 0, 8, 6, "one band, ink at its start"},
               {0, 20, 64, 1, "one row, full of ink"}};
  for (const auto& c : boxes) {
    SCOPED_TRACE(c.what);
    const std::string s = encodeSixel(b, c.x, c.y, c.w, c.h, SixelBackground::TerminalBlack);
    EXPECT_EQ(s.find("#0"), std::string::npos) << "black painted";
    const test::SixelPicture p = test::decodeSixel(s, true);
    EXPECT_EQ(p.dataWidth, c.w);
    EXPECT_EQ(p.dataBands, (c.h + 5) / 6);
    ASSERT_EQ(p.width, c.w);
    ASSERT_EQ(p.height, c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) ASSERT_EQ(p.at(x, y) == 1, b.at(c.x + x, c.y + y)) << x << "," << y;
  }
  // The register fill sends no more than the white (xterm needs no reach).
  EXPECT_LT(encodeSixel(b, 0, 0, 20, 13, SixelBackground::RegisterFill).size(),
            encodeSixel(b, 0, 0, 20, 13, SixelBackground::TerminalBlack).size());
  EXPECT_EQ(encodeSixel(b, 0, 0, 20, 13, SixelBackground::TerminalBlack),
            "\x1bPq\"1;1;20;13#1;1;;100;???@--!20?\x1b\\");
}

// Where the terminal keeps the whole picture's colour registers and sizes a
// picture by its data (mlterm), a repaint selects the colours without
// defining them or its raster, and its data reaches only into its last
// cell; decoded with the registers the whole picture left, it shows the same.
TEST(SixelEncoder, ARepaintWithKeptRegistersShowsTheSameInFewerBytes) {
  Bitmap b(64, 16);
  for (int x = 0; x < 20; ++x) b.set(x, 3 + x % 5, true);  // ink in the first 20 columns only
  const struct {
    SixelBackground background;
    const char* wholeDefines;
  } cases[] = {{SixelBackground::TerminalBlack, "#1;1;;100;"}, {SixelBackground::Painted, "#0;2;0;0;0#1;2;100;100;100"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wholeDefines);
    std::map<int, int> registers;
    test::decodeSixel(encodeSixel(b, c.background), true, &registers);  // the whole picture first
    const std::string full = encodeSixel(b, 0, 0, 40, 15, c.background);
    const std::string kept = encodeSixel(b, 0, 0, 40, 15, c.background, {.registersKept = true, .reach = 33});
    EXPECT_LT(kept.size(), full.size());
    EXPECT_EQ(kept.find('"'), std::string::npos) << "no raster attributes";
    EXPECT_EQ(kept.find(';'), std::string::npos) << "no colour defined";
    const test::SixelPicture p = test::decodeSixel(kept, true, &registers);
    if (c.background == SixelBackground::TerminalBlack) EXPECT_EQ(p.dataWidth, 33) << "into the last 8-pixel cell, no further";
    else EXPECT_EQ(p.dataWidth, 40);
    EXPECT_EQ(p.dataBands, 3);
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool lit = x < p.width && y < p.height && p.at(x, y) == 1;  // beyond the data: the black
        ASSERT_EQ(lit, b.at(x, y)) << x << "," << y;
      }
  }
  // A box without white on a black the whole picture left unpainted: its black is defined here.
  const std::string blank = encodeSixel(b, 40, 0, 16, 15, SixelBackground::TerminalBlack, {.registersKept = true});
  EXPECT_NE(blank.find("#0;2;0;0;0"), std::string::npos);
}

// Where colour registers are shared between pictures but the raster still
// sizes one (xterm with mode 1070 reset), a repaint declares its raster and
// defines no colour; decoded with the registers the whole picture left, it
// shows the same; one without white still defines its colours.
TEST(SixelEncoder, ARepaintWithSharedColoursDefinesNone) {
  Bitmap b(64, 16);
  for (int x = 0; x < 20; ++x) b.set(x, 3 + x % 5, true);
  for (const int ink : {0, 3}) {
    SCOPED_TRACE(ink);
    std::map<int, int> registers;
    test::decodeSixel(encodeSixel(b, SixelBackground::RegisterFill, ink), false, &registers);
    const std::string full = encodeSixel(b, 0, 0, 40, 15, SixelBackground::RegisterFill, {}, ink);
    const std::string kept = encodeSixel(b, 0, 0, 40, 15, SixelBackground::RegisterFill, {.coloursKept = true}, ink);
    EXPECT_LT(kept.size(), full.size());
    EXPECT_NE(kept.find("\"1;1;40;15"), std::string::npos) << "the raster sizes it";
    EXPECT_EQ(kept.find("#1;"), std::string::npos) << "no colour defined";
    EXPECT_EQ(kept.find("#3"), std::string::npos);
    const test::SixelPicture p = test::decodeSixel(kept, false, &registers);
    ASSERT_EQ(p.width, 40);
    ASSERT_EQ(p.height, 15);
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(p.at(x, y) == 1, b.at(x, y)) << x << "," << y;
  }
  const std::string blank = encodeSixel(b, 40, 0, 16, 15, SixelBackground::RegisterFill, {.coloursKept = true}, 3);
  EXPECT_NE(blank.find("#0;2;0;0;0"), std::string::npos);
}

// A change sent as a transparent picture paints only the pixels that
// change, each in the colour it turns to; laid over the old pixels it shows
// the new ones. Bands without a change cost a "-" (none at the end), the
// white register is selected only where the terminal does not draw with it
// already, and an unchanged box gives nothing.
TEST(SixelEncoder, AChangeOverTheOldPixelsShowsTheNew) {
  std::mt19937 rng(5);
  Bitmap before(48, 30);
  for (auto& p : before.pixels) p = static_cast<uint8_t>(rng() & 1);
  Bitmap now = before;
  for (int k = 0; k < 40; ++k) {
    const int x = static_cast<int>(rng() % 40) + 4, y = 12 + static_cast<int>(rng() % 12);  // bands 2 and 3 of the box
    now.set(x, y, !now.at(x, y));
  }
  const struct {
    int white, defaultInk;
    bool selectsWhite;
  } cases[] = {{3, 3, false}, {1, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.white);
    int lastBand = -1;
    const std::string s = encodeSixelChange(now, before, 4, 0, 40, 30, c.white, c.defaultInk, lastBand);
    EXPECT_EQ(lastBand, 3);
    EXPECT_EQ(s.substr(0, 6), "\x1bP;1q-") << "transparent, the unchanged first band skipped";
    EXPECT_EQ(s.find('"'), std::string::npos) << "no raster";
    // Drawing with white already, white is selected only after black.
    const size_t black = s.find("#0"), white = s.find("#" + std::to_string(c.white));
    if (c.selectsWhite) {
      EXPECT_NE(white, std::string::npos);
    } else {
      EXPECT_TRUE(white == std::string::npos || white > black);
    }
    std::map<int, int> registers{{0, 0}, {c.white, 1}};
    const test::SixelPicture p = test::decodeSixel(s, false, &registers);
    ASSERT_LE(p.width, 40);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const int v = x < p.width && y < p.height ? p.at(x, y) : -1;
        ASSERT_EQ(v < 0 ? before.at(4 + x, y) : v == 1, now.at(4 + x, y)) << x << "," << y;
      }
  }
  int lastBand = 0;
  EXPECT_TRUE(encodeSixelChange(now, now, 0, 0, 48, 30, 3, 3, lastBand).empty());
  EXPECT_EQ(lastBand, -1);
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

using test::detail::unbase64;

TEST(KittyEncoder, ChunksCarryThePngAndPlaceWithoutMovingTheCursor) {
  Bitmap b = scaleRaster(sampleRaster(), 800, 500);
  std::mt19937 rng(11);
  for (int y = 300; y < 400; ++y)
    for (int x = 0; x < 800; ++x) b.set(x, y, (rng() & 1) != 0);  // enough noise for several chunks
  const std::string s = encodeKitty(b, KittyPlacement{.id = 1, .placementId = 1, .z = -2, .columns = 80, .rows = 25});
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
      for (const char* k : {"a=T", "f=100", "C=1", "c=80", "r=25", "i=1", "p=1", "z=-2", "q=2"})
        EXPECT_NE(keys.find(k), std::string::npos) << k;
    }
    EXPECT_LE(end - semi - 1, 4096u);
    ASSERT_FALSE(sawLast) << "a chunk after the last";
    sawLast = keys.find("m=1") == std::string::npos;  // m=0, said or by default
    payload += s.substr(semi + 1, end - semi - 1);
    at = end;
    ++chunks;
  }
  EXPECT_TRUE(sawLast);
  EXPECT_GT(chunks, 2);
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
  const PixelSpan s = targetSpan(8, 16, 200, 325);
  EXPECT_EQ(s.from, 13);
  EXPECT_EQ(s.to, 26);
}

// targetSpan is the exact inverse of sourceSpan, growing and shrinking.
TEST(RasterScaling, TargetSpanIsTheInverseOfSourceSpan) {
  for (int target : {1, 150, 199, 200, 201, 318, 400, 599, 600, 1000})
    for (int from = 0; from < 200; from += 7)
      for (int to = from + 1; to <= 200; to += 13) {
        int first = -1, last = -1;
        for (int t = 0; t < target; ++t) {
          const PixelSpan s = sourceSpan(t, 200, target);
          if (s.to > from && s.from < to) {
            if (first < 0) first = t;
            last = t + 1;
          }
        }
        const PixelSpan got = targetSpan(from, to, 200, target);
        ASSERT_EQ(got.from, first) << target << " " << from << " " << to;
        ASSERT_EQ(got.to, last) << target << " " << from << " " << to;
      }
}

TEST(KittyEncoder, ABoxGoesAsCompressedRgbAtItsOwnPixels) {
  Bitmap b(40, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 40; ++x) b.set(x, y, (x * y) % 3 == 0);
  test::PictureTerminal term(10, 4, 8, 16);
  term.feed("\x1b[2;3H" + encodeKittyBox(b, 16, 16, 16, 16, KittyPlacement{.id = 7, .z = -1}));
  ASSERT_EQ(term.kittyImages(), 1u);
  EXPECT_EQ(term.minKittyZ(), -1);
  const Bitmap shown = term.shown();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(shown.at(16 + x, 16 + y), b.at(16 + x, 16 + y)) << x << "," << y;
  const std::string s = encodeKittyBox(b, 16, 16, 16, 16, KittyPlacement{.id = 7, .z = -1});
  for (const char* k : {"a=T", "f=24", "o=z", "s=16", "v=16", "C=1", "i=7", "z=-1", "q=2"})
    EXPECT_NE(s.find(k), std::string::npos) << k;
  EXPECT_EQ(s.find("p="), std::string::npos);
  EXPECT_LT(s.size(), 120u);  // a PNG of the same box is longer than this before base64
}

}  // namespace
}  // namespace qv
