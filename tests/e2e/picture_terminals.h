// End-to-end support for the chart in terminals that show pictures: the
// screenshot drivers beside the project (../shared/tools: a real xterm,
// kitty and mlterm under Xvfb, and fake-term.py, a pseudo-terminal that
// decodes every picture sent), a keys script that charts, saves CHART1 while
// snapping, views it and quits, and comparisons of what was shown with the
// saved picture at the scale the program chose.
#pragma once
#include <algorithm>
#include <filesystem>
#include <map>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "chart/picture_file.h"
#include "e2e/tmux_pane.h"
#include "platform/presenters/picture_layout.h"
#include "platform/screen/raster_mapping.h"
#include "support/picture_terminal.h"

namespace qv::e2e {

inline std::string toolsDir() { return std::string(QV_SOURCE_DIR) + "/../shared/tools"; }

// Why the drivers cannot run here ("" when they can).
inline std::string missingTools(const std::vector<std::string>& commands) {
  for (const char* tool : {"xterm-shot.sh", "kitty-shot.sh", "mlterm-shot.sh", "fake-term.py", "fake-term-compare.py"})
    if (!std::filesystem::exists(toolsDir() + "/" + tool)) return std::string(tool) + " is not in " + toolsDir();
  for (const std::string& c : commands)
    if (!test::haveCommand(c)) return c + " is not installed";
  return {};
}

// Charts the sample data (indicator 4 over 10 days), answers Y and types
// CHART1 (snapping after CHA and after CHART1), views CHART1, quits. The
// graphics screen has no text a driver can read, so it waits by the clock,
// generously: nothing depends on the exact moment of a snap.
inline const char* kChartKeys = R"(waitfor DATA FILE NAME TO RETRIEVE
enter
waitfor How many days back
enter
waitfor SELECT NUMBER OF CHOICE
keys 2
enter
waitfor NO.DAYS FOR AVG
enter
waitfor CENTER THE AVG
enter
waitfor PERCENT ENVELOPE
enter
waitfor WHICH INDICATOR
keys 4
enter
waitfor NO. DAYS FOR A/D
keys 10
enter
wait 2500
snap chart
keys Y
enter
wait 800
keys CHA
wait 1000
snap typing
keys RT1
wait 1000
snap typed
enter
waitfor SELECT NUMBER OF CHOICE
snap menu2
keys 4
enter
wait 1500
keys CHART1
enter
wait 2500
snap viewed
enter
wait 1500
snap menu3
keys 6
enter
wait 2000
snap after-quit
)";

// A scratch folder with the bundled sample data file and the keys script.
struct ChartRun {
  TempDir dir;
  ChartRun() {
    writeBytes(dir.file("DJ.PRN"), readBytes(std::string(QV_SOURCE_DIR) + "/data/DJ.PRN"));
    writeBytes(dir.file("chart.keys"), kChartKeys);
  }
  std::string shots() const { return dir.file("shots"); }
  std::string shot(const std::string& name) const { return dir.file("shots/" + name); }

  // Runs a driver with the program; returns its exit status and keeps its report.
  int drive(const std::string& driver, const std::vector<std::string>& args, std::string& report) {
    std::string cmd = quoted(toolsDir() + "/" + driver) + " --cwd " + quoted(dir.path().string()) + " --out " +
                      quoted(shots()) + " --script " + quoted(dir.file("chart.keys")) + " --max-time 100";
    for (const std::string& a : args) cmd += " " + quoted(a);
    cmd += " -- " + quoted(kProgram) + " 2>&1";
    int status = 0;
    report = runCommand("timeout 115 " + cmd, status);
    return WEXITSTATUS(status);
  }
};

// The raster of a picture file, read as the workstation reads it.
inline ScreenImage pictureRaster(const std::string& path) {
  ScreenImage img;
  decodePicture(readBytes(path), img);
  return img;
}

// Raster pixels where a screenshot may differ from the picture file.
struct RasterBox {
  int x0, y0, x1, y1;  // inclusive
  bool contains(const RasterBox& b) const { return b.x0 >= x0 && b.y0 >= y0 && b.x1 <= x1 && b.y1 <= y1; }
  RasterBox with(const RasterBox& b) const {
    return {std::min(x0, b.x0), std::min(y0, b.y0), std::max(x1, b.x1), std::max(y1, b.y1)};
  }
};
inline RasterBox rasterCells(int row, int column, int columns = 1) {
  return {8 * (column - 1), 8 * (row - 1), 8 * (column - 1 + columns) - 1, 8 * row - 1};
}
// The raster pixels a terminal cell of the picture lies over.
inline RasterBox rasterUnder(int row, int column, int cellW, int cellH, int pictureW, int pictureH) {
  return {(column - 1) * cellW * 640 / pictureW, (row - 1) * cellH * 200 / pictureH,
          (column * cellW * 640 + pictureW - 1) / pictureW - 1, (row * cellH * 200 + pictureH - 1) / pictureH - 1};
}

// A screenshot (pngtopnm; light at half luminance or more) against the
// picture file under the layout's mapping: true when every screen pixel of
// the picture shows its raster pixel, but in `allowed`.
inline Bitmap readScreenshot(const std::string& png) {
  int status = 0;
  const std::string pnm = runCommand("pngtopnm " + quoted(png) + " | ppmtopgm | pgmtopbm -threshold -value 0.5 2>/dev/null", status);
  Bitmap b;
  if (status != 0 || !test::readPnm(pnm, b)) return Bitmap();
  return b;
}
inline long differingPixels(const Bitmap& shown, const Bitmap& want, const PictureLayout& l, const RasterBox& allowed,
                            std::string* where = nullptr) {
  if (shown.width < want.width || shown.height < want.height) return -1;
  long differ = 0;
  for (int y = l.top; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x) {
      const PixelSpan rx = l.mapping.x.sourceOf(x), ry = l.mapping.y.sourceOf(y);
      if (allowed.contains({rx.from, ry.from, rx.from, ry.from})) continue;
      if (shown.at(x, y) == want.at(x, y)) continue;
      if (differ++ == 0 && where != nullptr) *where = "first at screen (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  return differ;
}
inline bool screenshotMatches(const std::string& png, const std::string& picture, const PictureLayout& l,
                              const RasterBox& allowed, std::string& said) {
  ScreenImage img;
  decodePicture(readBytes(picture), img);
  const Bitmap shown = readScreenshot(png);
  const long differ = differingPixels(shown, mapRaster(img, l.mapping), l, allowed, &said);
  said = std::to_string(differ) + " differing pixels; " + said;
  return differ == 0;
}

// Light pixels of a screenshot (pngtopnm; at half luminance or more)
// outside the box x0, y0, x1, y1 (exclusive) and outside `spared`; -1 if unreadable.
struct ScreenBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};
inline long lightPixelsOutside(const std::string& png, const ScreenBox& box, const ScreenBox& spared = {}) {
  int status = 0;
  const std::string pnm = runCommand("pngtopnm " + quoted(png) + " | ppmtopgm | pgmtopbm -threshold -value 0.5 2>/dev/null", status);
  Bitmap b;
  if (status != 0 || !test::readPnm(pnm, b)) return -1;
  long n = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) n += b.at(x, y) && !box.holds(x, y) && !spared.holds(x, y) ? 1 : 0;
  return n;
}

// One picture as fake-term.py recorded it in summary.json.
struct SentPicture {
  int n = 0;
  std::string kind;  // "sixel" or "kitty"
  long bytes = 0;
  int row = 1, column = 1, offsetX = 0, offsetY = 0;
};

struct FakeTermRecord {
  std::vector<SentPicture> pictures;
  std::map<std::string, std::vector<int>> visible;  // snap -> pictures on the screen then
};

inline FakeTermRecord readSummary(const std::string& summaryJson) {
  // python3 turns the JSON into plain lines; the drivers need it anyway.
  const char* script = R"(import json, sys
s = json.load(open(sys.argv[1]))
for i in s['images']:
    k = (i.get('kitty') or {}).get('keys') or {}
    print('P', i['n'], i['kind'], i['sequence_bytes'], i['drawn_at']['row'], i['drawn_at']['col'], k.get('X', 0), k.get('Y', 0))
for sn in s['snaps']:
    print('S', sn['name'], *sn['visible_images'])
)";
  int status = 0;
  writeBytes(summaryJson + ".py", script);
  const std::string lines = runCommand("python3 " + quoted(summaryJson + ".py") + " " + quoted(summaryJson), status);
  FakeTermRecord r;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string tag;
    f >> tag;
    if (tag == "P") {
      SentPicture p;
      f >> p.n >> p.kind >> p.bytes >> p.row >> p.column >> p.offsetX >> p.offsetY;
      r.pictures.push_back(p);
    } else if (tag == "S") {
      std::string name;
      f >> name;
      for (int n; f >> n;) r.visible[name].push_back(n);
    }
  }
  return r;
}

// What the screen showed at a snap: each visible picture decoded (sixel by
// the test terminal's decoder from the bytes sent, kitty from the PNG
// fake-term.py wrote) and laid at its cell, later ones over earlier ones.
// `coloursShared`: sixel colour registers carry from one picture to the
// next, in the order sent (xterm with mode 1070 reset).
inline Bitmap composite(const std::string& out, const FakeTermRecord& rec, const std::string& snap, int cellW,
                        int cellH, int w, int h, bool coloursShared = false) {
  Bitmap screen(w, h);
  std::map<int, int> registers;
  const std::vector<int>& visible = rec.visible.at(snap);
  for (const SentPicture& p : rec.pictures) {
    const int n = p.n;
    const bool shown = std::find(visible.begin(), visible.end(), n) != visible.end();
    if (p.kind == "sixel" && coloursShared && !shown)  // hidden now, but its definitions stay
      test::decodeSixel(readBytes(out + "/image-" + std::to_string(n) + ".six"), false, &registers);
    if (!shown) continue;
    Bitmap pic;
    std::vector<int> painted;  // sixel P2 = 1: the pictures under it show where it paints nothing (-1)
    if (p.kind == "sixel") {
      const test::SixelPicture s = test::decodeSixel(readBytes(out + "/image-" + std::to_string(n) + ".six"), false,
                                                     coloursShared ? &registers : nullptr);
      pic = Bitmap(s.width, s.height);
      for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) pic.set(x, y, s.at(x, y) == 1);
      if (s.p2 == 1) painted = s.pixels;
    } else if (!test::detail::decodePng(readBytes(out + "/image-" + std::to_string(n) + ".png"), pic)) {
      continue;
    }
    const int x0 = (p.column - 1) * cellW + p.offsetX, y0 = (p.row - 1) * cellH + p.offsetY;
    for (int y = 0; y < pic.height; ++y)
      for (int x = 0; x < pic.width; ++x)
        if (x0 + x < w && y0 + y < h &&
            (painted.empty() || painted[static_cast<size_t>(y) * static_cast<size_t>(pic.width) + static_cast<size_t>(x)] >= 0))
          screen.set(x0 + x, y0 + y, pic.at(x, y));
  }
  return screen;
}

}  // namespace qv::e2e
