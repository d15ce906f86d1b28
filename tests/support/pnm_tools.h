// Test support: runs netpbm/libsixel tools; reads the PNM that netpbm tools write (P4, P5, P6) into a
// bitmap, a pixel being set when it is not black.
#pragma once
#include <cstdio>
#include <string>

#include "platform/screen/bitmap.h"

namespace qv::test {

inline bool readPnm(const std::string& data, Bitmap& out) {
  size_t at = 0;
  auto token = [&]() {
    while (at < data.size()) {
      if (data[at] == '#') {
        while (at < data.size() && data[at] != '\n') ++at;
      } else if (isspace(static_cast<unsigned char>(data[at]))) {
        ++at;
      } else {
        break;
      }
    }
    std::string t;
    while (at < data.size() && !isspace(static_cast<unsigned char>(data[at]))) t += data[at++];
    return t;
  };
  const std::string magic = token();
  const int w = std::stoi(token()), h = std::stoi(token());
  const int maxval = magic == "P4" ? 1 : std::stoi(token());
  ++at;  // the single whitespace before the raster
  out = Bitmap(w, h);
  if (magic == "P4") {
    const size_t stride = (static_cast<size_t>(w) + 7) / 8;
    if (data.size() < at + stride * static_cast<size_t>(h)) return false;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto byte = static_cast<uint8_t>(data[at + static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)]);
        out.set(x, y, ((byte >> (7 - x % 8)) & 1) == 0);  // PBM: 1 is black
      }
    return true;
  }
  const size_t channels = magic == "P6" ? 3 : 1;
  if (maxval > 255 || data.size() < at + channels * static_cast<size_t>(w) * static_cast<size_t>(h)) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool lit = false;
      for (size_t c = 0; c < channels; ++c)
        lit = lit || data[at + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * channels + c] != 0;
      out.set(x, y, lit);
    }
  return true;
}

// Runs a shell command, returning its standard output; exit status in `status`.
inline std::string runCommand(const std::string& command, int& status) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) {
    status = -1;
    return out;
  }
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  status = ::pclose(p);
  return out;
}

inline bool haveCommand(const std::string& name) {
  int status = 0;
  runCommand("command -v " + name + " >/dev/null 2>&1", status);
  return status == 0;
}

}  // namespace qv::test
