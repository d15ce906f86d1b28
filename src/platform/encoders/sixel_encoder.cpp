// Sixel: each band of six pixel rows is one line of characters 63 + bits
// (bit 0 topmost), runs of one character as "!count" when that is shorter,
// trailing empty columns left out. With a painted background each band is
// first filled with colour 0 in one run, then "$" goes back to paint colour 1.
// Where the terminal's black background shows through, the last band is
// always sent and ends with an empty run ("!N?") into the last cell column
// (the full width unless the caller says less): such a terminal sizes a
// picture by how far its data reaches (empty sixels count) and replaces
// whole cells, so without it a patch would leave the old pixels beside and
// below its ink.
#include "platform/encoders/sixel_encoder.h"

#include <algorithm>

namespace qv {

namespace {

void appendRun(std::string& out, char c, int count) {
  if (count >= 4) {
    out += '!';
    out += std::to_string(count);
    out += c;
  } else {
    out.append(static_cast<size_t>(count), c);
  }
}

// A band's sixels up to and with `last` (none where it is -1), runs shortened.
void appendLine(std::string& out, const std::string& line, int last) {
  for (int x = 0; x <= last;) {
    int run = 1;
    while (x + run <= last && line[static_cast<size_t>(x + run)] == line[static_cast<size_t>(x)]) ++run;
    appendRun(out, line[static_cast<size_t>(x)], run);
    x += run;
  }
}

// Under the register fill, where the terminal draws with a known register
// until one is selected, white is defined there and never selected.
bool fillsWithDefaultInk(SixelBackground background, int defaultInk) {
  return background == SixelBackground::RegisterFill && defaultInk > 0 && defaultInk < 256;
}

bool anyInk(const Bitmap& bmp, int x0, int y0, int width, int height) {
  for (int y = y0; y < y0 + height; ++y)
    for (int x = x0; x < x0 + width; ++x)
      if (bmp.at(x, y)) return true;
  return false;
}

}  // namespace

int sixelWhiteRegister(const Bitmap& bmp, SixelBackground background, int defaultInk) {
  return fillsWithDefaultInk(background, defaultInk) && anyInk(bmp, 0, 0, bmp.width, bmp.height) ? defaultInk : 1;
}

std::string encodeSixel(const Bitmap& bmp, SixelBackground background, int defaultInk) {
  return encodeSixel(bmp, 0, 0, bmp.width, bmp.height, background, {}, defaultInk);
}

std::string encodeSixel(const Bitmap& bmp, int x0, int y0, int width, int height, SixelBackground background,
                        SixelRepaint repaint, int defaultInk) {
  x0 = std::clamp(x0, 0, bmp.width);
  y0 = std::clamp(y0, 0, bmp.height);
  width = std::clamp(width, 0, bmp.width - x0);
  height = std::clamp(height, 0, bmp.height - y0);
  // A picture without a white pixel would not be drawn at all under the
  // register fill (xterm skips it), so its black is painted.
  const bool painted = background == SixelBackground::Painted || !anyInk(bmp, x0, y0, width, height);

  std::string out;
  out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) / 24 + 64);
  const bool reachFullBox = !painted && background == SixelBackground::TerminalBlack;
  const bool inkByDefault = !painted && fillsWithDefaultInk(background, defaultInk);
  // Only the colours the whole picture defined can be taken as kept: a black
  // painted where the whole picture left it unpainted is defined here.
  const bool wholePictureColours = painted == (background == SixelBackground::Painted);
  if (repaint.registersKept && wholePictureColours) {
    // Its data gives the size.
    out += painted || inkByDefault ? "\x1bPq" : "\x1bPq#1";
  } else {
    if (painted) {
      // P1 = 9: square pixels for terminals that read it; P2 = 1: nothing is left unpainted anyway.
      out += "\x1bP9;1q\"1;1;";
    } else {
      out += "\x1bPq\"1;1;";  // P2 = 0 by default: the raster starts as colour register 0
    }
    out += std::to_string(width);
    out += ';';
    out += std::to_string(height);
    // Under the register fill colour 0 keeps its default, black, and colour 1
    // is defined as white in the shortest form xterm takes (HLS, lightness
    // 100) and selected (a definition alone does not select it). mlterm takes
    // an HLS colour only with all three fields ("#1;1;;100" shows black, an
    // empty field is 0) and selects a colour as it defines it.
    // Where the terminal draws with a known register until one is selected,
    // white is defined there and not selected. Where the terminal keeps the
    // whole picture's colours, none is defined again.
    if (repaint.coloursKept && wholePictureColours) {
      if (!painted && !inkByDefault) out += "#1";  // painted bands select their colours anyway
    } else if (painted) {
      out += "#0;2;0;0;0#1;2;100;100;100";
    } else if (reachFullBox) {
      out += "#1;1;;100;";
    } else if (inkByDefault) {
      out += '#';
      out += std::to_string(defaultInk);
      out += ";1;;100";
    } else {
      out += "#1;1;;100#1";
    }
  }
  const int reach = repaint.reach > 0 ? std::min(repaint.reach, width) : width;

  std::string line;
  int newlines = 0;  // band ends owed: empty bands at the end need none
  for (int band = 0; band * 6 < height; ++band, ++newlines) {
    const int top = y0 + band * 6;
    const int rows = std::min(6, y0 + height - top);
    line.clear();
    int lastInk = -1;
    for (int x = 0; x < width; ++x) {
      int bits = 0;
      for (int k = 0; k < rows; ++k)
        if (bmp.at(x0 + x, top + k)) bits |= 1 << k;
      line += static_cast<char>(63 + bits);
      if (bits != 0) lastInk = x;
    }
    const bool lastBand = (band + 1) * 6 >= height;
    if (lastInk < 0 && !painted && !(reachFullBox && lastBand)) continue;
    out.append(static_cast<size_t>(newlines), '-');
    newlines = 0;
    if (painted) {
      out += "#0";
      appendRun(out, static_cast<char>(63 + (1 << rows) - 1), width);
      if (lastInk < 0) continue;
      out += "$#1";
    }
    appendLine(out, line, lastInk);
    if (reachFullBox && lastBand && lastInk + 1 < reach) appendRun(out, '?', reach - (lastInk + 1));
  }
  out += "\x1b\\";
  return out;
}

std::string encodeSixelChange(const Bitmap& now, const Bitmap& before, int x0, int y0, int width, int height, int white,
                              int defaultInk, int& lastBand) {
  x0 = std::clamp(x0, 0, now.width);
  y0 = std::clamp(y0, 0, now.height);
  width = std::clamp(width, 0, now.width - x0);
  height = std::clamp(height, 0, now.height - y0);
  lastBand = -1;
  // P2 = 1: unpainted pixels leave what is under them. No aspect (P1): the
  // terminals this is for show a sixel pixel as one screen pixel anyway.
  std::string out = "\x1bP;1q";
  int current = defaultInk > 0 ? defaultInk : -1;  // the register drawn with now (-1: not known)
  std::string lit, dark;
  int newlines = 0;
  for (int band = 0; band * 6 < height; ++band, ++newlines) {
    const int top = y0 + band * 6;
    const int rows = std::min(6, y0 + height - top);
    lit.assign(static_cast<size_t>(width), '?');
    dark.assign(static_cast<size_t>(width), '?');
    int lastLit = -1, lastDark = -1;
    for (int x = 0; x < width; ++x) {
      int on = 0, off = 0;
      for (int k = 0; k < rows; ++k) {
        const bool a = before.at(x0 + x, top + k), b = now.at(x0 + x, top + k);
        if (b && !a) on |= 1 << k;
        if (a && !b) off |= 1 << k;
      }
      lit[static_cast<size_t>(x)] = static_cast<char>(63 + on);
      dark[static_cast<size_t>(x)] = static_cast<char>(63 + off);
      if (on != 0) lastLit = x;
      if (off != 0) lastDark = x;
    }
    const bool anyLit = lastLit >= 0, anyDark = lastDark >= 0;
    if (!anyLit && !anyDark) continue;
    out.append(static_cast<size_t>(newlines), '-');
    newlines = 0;
    lastBand = band;
    // The colour in effect first, so that a band switches at most once.
    const bool litFirst = anyLit && (current == white || !anyDark);
    for (int pass = 0; pass < 2; ++pass) {
      const bool isLit = (pass == 0) == litFirst;
      if (isLit ? !anyLit : !anyDark) continue;
      if (pass == 1) out += '$';
      const int wanted = isLit ? white : 0;
      if (current != wanted) {
        out += '#';
        out += std::to_string(wanted);
        current = wanted;
      }
      appendLine(out, isLit ? lit : dark, isLit ? lastLit : lastDark);
    }
  }
  if (lastBand < 0) return {};
  out += "\x1b\\";
  return out;
}

}  // namespace qv
