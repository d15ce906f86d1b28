// A minimal PNG writer for two-colour bitmaps (1-bit greyscale), with its own
// small deflate (fixed Huffman codes, greedy LZ77), so no library is needed
// to hand a picture to a terminal. Pure: bitmap in, bytes out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bitmap.h"

namespace qv {

std::string encodePng(const Bitmap& bitmap);

// The zlib stream of `data` (exposed for tests of the compressor).
std::string zlibCompress(std::string_view data);

}  // namespace qv
