// Test support: a terminal that keeps pixels. It reads what a presenter
// writes - cursor moves, clearing the screen, sixel pictures (a decoder of its
// own, written from the format: colour introducers, repeats, "$", "-", raster
// attributes, P2) and kitty graphics (PNG through libpng, RGB through zlib,
// chunks, z-index, deletes) - and draws each picture at the cursor's cell,
// replacing what lay there, as a terminal that does not composite would.
// What it shows is then compared with the picture the presenter meant.
#pragma once
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/bitmap.h"
#include "platform/terminal/escape_scanner.h"

namespace qv::test {

// A decoded sixel: -1 where nothing was painted (transparent), else 0 or 1 for dark or light.
struct SixelPicture {
  int width = 0;
  int height = 0;
  int p2 = 0;
  // How far the sixel data reaches, empty sixels included: the columns and
  // the bands. A terminal that sizes a picture by its data (mlterm) covers this.
  int dataWidth = 0;
  int dataBands = 0;
  std::vector<int> pixels;
  int at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// `dcs`: the whole sequence, ESC P ... ESC \. `definitionSelects`: a colour
// is selected as it is defined, as in mlterm (not in xterm).
// `kept`: colour registers carried from one picture to the next (mlterm;
// xterm with shared colour registers), read and updated; none: each picture
// starts with the defaults.
inline SixelPicture decodeSixel(std::string_view dcs, bool definitionSelects = false, std::map<int, int>* kept = nullptr) {
  SixelPicture out;
  size_t at = 2;  // after ESC P
  std::vector<int> params{0};
  for (; at < dcs.size() && dcs[at] != 'q'; ++at) {
    if (dcs[at] == ';') params.push_back(0);
    else if (dcs[at] >= '0' && dcs[at] <= '9') params.back() = params.back() * 10 + (dcs[at] - '0');
  }
  ++at;
  out.p2 = params.size() > 1 ? params[1] : 0;
  std::map<int, int> light;  // register -> 0/1, from its definition; VT340 defaults: 0 black, 3 green
  light[0] = 0;
  light[3] = 0;  // counted as dark, so a picture that forgets to select white shows it
  if (kept != nullptr) light = *kept;
  // xterm's colour before any is selected (green), mlterm's the text colour:
  // never white, nor a register.
  int colour = definitionSelects ? -1 : 3;
  struct Mark {
    int x, y, v;
  };
  std::vector<Mark> marks;
  int x = 0, band = 0, declaredW = 0, declaredH = 0, maxX = 0, maxY = 0;
  auto number = [&](int& v) {
    v = 0;
    bool any = false;
    while (at < dcs.size() && dcs[at] >= '0' && dcs[at] <= '9') {
      v = v * 10 + (dcs[at++] - '0');
      any = true;
    }
    return any;
  };
  while (at < dcs.size()) {
    const char c = dcs[at];
    if (c == '\x1b') break;
    if (c == '"') {
      ++at;
      int v[4] = {0, 0, 0, 0};
      for (int i = 0; i < 4; ++i) {
        number(v[i]);
        if (i < 3 && at < dcs.size() && dcs[at] == ';') ++at;
      }
      declaredW = v[2];
      declaredH = v[3];
    } else if (c == '#') {
      ++at;
      int reg = 0;
      number(reg);
      std::vector<int> def;
      while (at < dcs.size() && dcs[at] == ';') {
        ++at;
        int v = 0;
        number(v);
        def.push_back(v);
      }
      if (def.size() >= 2) {
        // RGB (2): mean of the three; HLS (1): lightness.
        const int level = def[0] == 2 ? (def[1] + (def.size() > 2 ? def[2] : 0) + (def.size() > 3 ? def[3] : 0)) / 3
                                      : (def.size() > 2 ? def[2] : 0);
        light[reg] = level >= 50 ? 1 : 0;
      }
      if (def.empty() || definitionSelects) colour = reg;  // in xterm defining a colour does not select it
    } else if (c == '$') {
      ++at;
      x = 0;
    } else if (c == '-') {
      ++at;
      x = 0;
      ++band;
    } else if (c == '!') {
      ++at;
      int n = 0;
      number(n);
      const char s = at < dcs.size() ? dcs[at++] : '?';
      for (int k = 0; k < n; ++k, ++x)
        for (int b = 0; b < 6; ++b)
          if ((s - 63) & (1 << b)) marks.push_back({x, band * 6 + b, light.count(colour) ? light[colour] : 0});
      if (n > 0) {
        out.dataWidth = std::max(out.dataWidth, x);
        out.dataBands = std::max(out.dataBands, band + 1);
      }
    } else if (c >= '?' && c <= '~') {
      ++at;
      for (int b = 0; b < 6; ++b)
        if ((c - 63) & (1 << b)) marks.push_back({x, band * 6 + b, light.count(colour) ? light[colour] : 0});
      ++x;
      out.dataWidth = std::max(out.dataWidth, x);
      out.dataBands = std::max(out.dataBands, band + 1);
    } else {
      ++at;
    }
  }
  for (const Mark& m : marks) {
    maxX = std::max(maxX, m.x + 1);
    maxY = std::max(maxY, m.y + 1);
  }
  out.width = std::max(declaredW, maxX);
  out.height = std::max(declaredH, maxY);
  // P2 = 1 leaves unpainted pixels as they were; otherwise they take register 0.
  if (kept != nullptr) *kept = light;
  out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), out.p2 == 1 ? -1 : light[0]);
  for (const Mark& m : marks) out.pixels[static_cast<size_t>(m.y) * static_cast<size_t>(out.width) + static_cast<size_t>(m.x)] = m.v;
  return out;
}

namespace detail {

struct PngReadState {
  std::string_view data;
  size_t at = 0;
};

inline void readFromString(png_structp png, png_bytep into, png_size_t length) {
  auto* s = static_cast<PngReadState*>(png_get_io_ptr(png));
  const size_t n = std::min(length, s->data.size() - s->at);
  std::copy_n(s->data.data() + s->at, n, into);
  s->at += n;
  if (n < length) png_error(png, "short");
}

// A PNG as light (1) or dark (0) pixels; false if it cannot be read.
inline bool decodePng(std::string_view data, Bitmap& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return false;
  // Set before the buffer is made, since PNG_IMAGE_SIZE depends on it: one byte of grey per pixel,
  // which with no row padding matches the bitmap's pixels index for index.
  image.format = PNG_FORMAT_GRAY;
  std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) return false;
  out = Bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
  for (size_t i = 0; i < grey.size(); ++i) out.pixels[i] = grey[i] >= 128 ? 1 : 0;
  return true;
}

inline std::string unbase64(std::string_view s) {
  auto v = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
  };
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  // Each character adds six bits, and a byte leaves whenever eight are there: TWFu leaves 6, 4, 2,
  // then 0 bits over and gives Man. Padding and line breaks are skipped, and leftover bits are
  // dropped.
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

inline std::map<std::string, std::string> kittyKeys(std::string_view keys) {
  std::map<std::string, std::string> out;
  size_t at = 0;
  // An empty piece, as after a closing comma, has no '=' and is dropped. After the last piece the
  // position is size + 1, which ends the loop.
  while (at <= keys.size()) {
    const size_t comma = std::min(keys.find(',', at), keys.size());
    const std::string_view kv = keys.substr(at, comma - at);
    const size_t eq = kv.find('=');
    if (eq != std::string_view::npos) out[std::string(kv.substr(0, eq))] = std::string(kv.substr(eq + 1));
    at = comma + 1;
  }
  return out;
}

}  // namespace detail

class PictureTerminal {
 public:
  PictureTerminal(int columns, int rows, int cellWidth, int cellHeight)
      : columns_(columns), rows_(rows), cw_(cellWidth), ch_(cellHeight), screen_(columns * cellWidth, rows * cellHeight) {}

  // Read sixels as mlterm does: each as large as its data reaches, a colour
  // selected as it is defined and kept for the next pictures, the cursor
  // left below the picture.
  void sizeSixelsByData() { sizesByData_ = true; }
  // Leave the cursor after a sixel as xterm 379 does: in its column, on the
  // row of its last pixel row.
  void cursorOnLastRow() { cursorOnLastRow_ = true; }

  void feed(std::string_view bytes) {
    pending_.append(bytes);
    std::string_view rest = pending_;
    while (!rest.empty()) {
      if (rest.substr(0, 2) == "\x1bP") {  // a sixel may be longer than the scanner's limit
        const size_t end = rest.find("\x1b\\");
        if (end == std::string_view::npos) break;
        sixel(rest.substr(0, end + 2));
        rest.remove_prefix(end + 2);
        continue;
      }
      if (rest.substr(0, 2) == "\x1bM") {  // reverse index; these tests never scroll with it
        row_ = std::max(row_ - 1, 1);
        rest.remove_prefix(2);
        continue;
      }
      const InputSequence s = scanSequence(rest);
      if (s.kind == InputSequence::Kind::Incomplete) break;
      const std::string_view whole = rest.substr(0, s.length);
      rest.remove_prefix(s.length);
      if (s.kind == InputSequence::Kind::Csi) csi(s);
      else if (s.kind == InputSequence::Kind::String && s.final == '_') kitty(s.params);
      else if (s.kind == InputSequence::Kind::Byte && static_cast<unsigned char>(whole[0]) >= 0x20) {
        // Text over a picture: these tests send none.
        ++textCells_;
      }
    }
    pending_ = std::string(rest);
  }

  // What the screen shows, kitty layers composed in z order.
  Bitmap shown() const {
    Bitmap out = screen_;
    std::vector<const KittyImage*> order;
    for (const auto& [id, img] : kitty_) order.push_back(&img);
    // Lower z first, so the higher one covers it; at equal z the higher id ends on top.
    std::stable_sort(order.begin(), order.end(), [](const KittyImage* a, const KittyImage* b) {
      return a->z != b->z ? a->z < b->z : a->id < b->id;
    });
    for (const KittyImage* img : order) paste(out, img->bitmap, nullptr, img->x, img->y);
    return out;
  }
  size_t kittyImages() const { return kitty_.size(); }
  int textCells() const { return textCells_; }
  int minKittyZ() const {
    int z = 0;
    for (const auto& [id, img] : kitty_) z = std::min(z, img.z);
    return z;
  }
  int maxKittyZ() const {
    int z = INT32_MIN;
    for (const auto& [id, img] : kitty_) z = std::max(z, img.z);
    return z;
  }

 private:
  struct KittyImage {
    int id = 0, z = 0, x = 0, y = 0;
    Bitmap bitmap;
  };

  static void paste(Bitmap& onto, const Bitmap& what, const std::vector<int>* mask, int x0, int y0) {
    for (int y = 0; y < what.height; ++y)
      for (int x = 0; x < what.width; ++x) {
        const int tx = x0 + x, ty = y0 + y;
        if (tx < 0 || ty < 0 || tx >= onto.width || ty >= onto.height) continue;
        if (mask && (*mask)[static_cast<size_t>(y) * static_cast<size_t>(what.width) + static_cast<size_t>(x)] < 0)
          continue;
        onto.set(tx, ty, what.at(x, y));
      }
  }

  void csi(const InputSequence& s) {
    const auto n = csiNumbers(s.params);
    const bool priv = !s.params.empty() && s.params[0] == '?';
    // Mode 1070 reset: colour registers shared between pictures, as xterm has them.
    if (priv && !n.empty() && n[0] == 1070 && (s.final == 'l' || s.final == 'h')) coloursShared_ = s.final == 'l';
    if (priv) return;
    auto arg = [&](size_t i, int def) { return i < n.size() && n[i] > 0 ? n[i] : def; };
    if (s.final == 'H') {
      row_ = std::clamp(arg(0, 1), 1, rows_);
      column_ = std::clamp(arg(1, 1), 1, columns_);
    } else if (s.final == 'A' || s.final == 'B') {
      row_ = std::clamp(row_ + (s.final == 'B' ? 1 : -1) * arg(0, 1), 1, rows_);
    } else if (s.final == 'C' || s.final == 'D') {
      column_ = std::clamp(column_ + (s.final == 'C' ? 1 : -1) * arg(0, 1), 1, columns_);
    } else if (s.final == 'G') {
      column_ = std::clamp(arg(0, 1), 1, columns_);
    } else if (s.final == 'J' && !n.empty() && n[0] == 2) {
      screen_ = Bitmap(screen_.width, screen_.height);
    }
  }

  static Bitmap crop(const Bitmap& b, int w, int h) {
    Bitmap out(w, h);
    for (int y = 0; y < std::min(h, b.height); ++y)
      for (int x = 0; x < std::min(w, b.width); ++x) out.set(x, y, b.at(x, y));
    return out;
  }

  void sixel(std::string_view dcs) {
    const SixelPicture p = decodeSixel(dcs, sizesByData_, sizesByData_ || coloursShared_ ? &registers_ : nullptr);
    Bitmap b(p.width, p.height);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) b.set(x, y, p.at(x, y) == 1);
    const int x0 = (column_ - 1) * cw_, y0 = (row_ - 1) * ch_;
    if (p.p2 == 1 && cursorOnLastRow_) {
      // As xterm: the pictures under it show where it paints nothing.
      paste(screen_, b, &p.pixels, x0, y0);
      row_ = std::min(rows_, row_ + (p.height - 1) / ch_);
      return;
    }
    // As mlterm: the picture is as large as its data reaches, whatever its
    // raster attributes say, and its own background shows under the rest.
    const int w = sizesByData_ ? p.dataWidth : p.width;
    // Data in a band, empty sixels alone included, reaches at least its top row.
    const int h = sizesByData_ ? std::max(std::min(p.height, 6 * p.dataBands), 6 * p.dataBands - 5) : p.height;
    if (sizesByData_) b = crop(b, w, h);
    // A terminal that does not composite: the cells the picture covers are replaced.
    const int c1 = std::min(columns_, column_ - 1 + (w + cw_ - 1) / cw_);
    const int r1 = std::min(rows_, row_ - 1 + (h + ch_ - 1) / ch_);
    for (int y = y0; y < r1 * ch_; ++y)
      for (int x = x0; x < c1 * cw_; ++x) screen_.set(x, y, false);
    paste(screen_, b, nullptr, x0, y0);
    // mlterm: the cursor goes below the picture, in its column. Elsewhere
    // it is not known: put where a presenter relying on it would go wrong.
    if (sizesByData_) {
      row_ = std::min(rows_, r1 + 1);
    } else if (cursorOnLastRow_) {
      row_ = std::min(rows_, row_ + (h - 1) / ch_);
    } else {
      row_ = std::max(1, r1);
      column_ = std::min(columns_, c1 + 1);
    }
  }

  void kitty(std::string_view params) {
    const size_t semi = params.find(';');
    // Skips the G and stops before the semicolon: in Ga=d;x the semicolon is at 4, so three
    // characters, a=d, are taken.
    const std::string_view keysText = params.substr(1, semi == std::string_view::npos ? params.size() - 1 : semi - 1);
    const std::string_view payload = semi == std::string_view::npos ? std::string_view() : params.substr(semi + 1);
    auto keys = detail::kittyKeys(keysText);
    // A delete acts at once and leaves any chunks collected so far alone. Capital and small
    // letters do the same here, since an image and its placement are kept as one.
    if (keys.count("a") && keys["a"] == "d") {
      if (keys["d"] == "A" || keys["d"] == "a") kitty_.clear();
      if (keys["d"] == "Z" || keys["d"] == "z")
        std::erase_if(kitty_, [&](const auto& e) { return e.second.z == std::stoi(keys["z"]); });
      if (keys["d"] == "I" || keys["d"] == "i") kitty_.erase(std::stoi(keys["i"]));
      return;
    }
    // A chunk without an a key continues the picture begun before it, so the first chunk's keys
    // are kept until the last one arrives.
    if (keys.count("a")) chunkKeys_ = keys;
    chunkData_ += payload;
    if (keys.count("m") && keys["m"] == "1") return;
    auto k = chunkKeys_;
    // Decoded after joining, so a chunk may end anywhere in the base64 text. The text is cleared
    // before the checks below, so a picture that fails leaves nothing behind for the next.
    const std::string data = detail::unbase64(chunkData_);
    chunkData_.clear();
    KittyImage img;
    img.id = std::stoi(k["i"]);
    img.z = k.count("z") ? std::stoi(k["z"]) : 0;
    img.x = (column_ - 1) * cw_;
    img.y = (row_ - 1) * ch_;
    if (k["f"] == "100") {
      if (!detail::decodePng(data, img.bitmap)) return;
    } else {
      std::string raw = data;
      if (k["o"] == "z") {
        const int w = std::stoi(k["s"]), h = std::stoi(k["v"]);
        // Every format but 100 is read as three bytes a pixel, so 10 by 20 needs 600 bytes.
        // uncompress fails when the data inflates to more than that; when it is less, the rest
        // stays 0, dark.
        raw.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, '\0');
        uLongf size = static_cast<uLongf>(raw.size());
        if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                       static_cast<uLong>(data.size())) != Z_OK)
          return;
      }
      const int w = std::stoi(k["s"]), h = std::stoi(k["v"]);
      img.bitmap = Bitmap(w, h);
      // Only the first of a pixel's three bytes decides; any value but 0 is light.
      for (int i = 0; i < w * h; ++i) img.bitmap.pixels[static_cast<size_t>(i)] = raw[static_cast<size_t>(3 * i)] != 0 ? 1 : 0;
    }
    kitty_[img.id] = std::move(img);
  }

  int columns_, rows_, cw_, ch_;
  Bitmap screen_;
  int row_ = 1, column_ = 1;
  std::string pending_;
  std::map<int, KittyImage> kitty_;
  std::map<std::string, std::string> chunkKeys_;
  std::string chunkData_;
  int textCells_ = 0;
  bool sizesByData_ = false;
  bool coloursShared_ = false;  // mode 1070 reset: registers kept between pictures, as xterm keeps them
  bool cursorOnLastRow_ = false;
  std::map<int, int> registers_;  // kept between pictures (mlterm; xterm with shared registers)
};

}  // namespace qv::test
