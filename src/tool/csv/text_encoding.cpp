// UTF-16 to UTF-8. Line numbers stay those of the file, since every line
// end is carried over as it is.
#include "tool/csv/text_encoding.h"

#include <cstdint>

#include "tool/csv/csv_error.h"

namespace qv {

namespace {

// Turns a marked UTF-16 file into UTF-8 in one pass: the first two bytes give the byte order, each
// unit or surrogate pair becomes one code point, and appendUtf8 writes that as one to four bytes.
// Without the mark, a file whose first four bytes look like UTF-16 letters is refused and any
// other gives nullopt. The line of a broken unit is counted only once the error is found, so whole
// files pay nothing for it.
void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The line of the UTF-16 unit at `unit`, for an error.
int lineAt(std::string_view bytes, size_t unit, bool little) {
  int line = 1;
  for (size_t i = 1; i < unit; ++i) {
    const size_t at = 2 * i;
    const unsigned lo = static_cast<unsigned char>(bytes[at + (little ? 0 : 1)]);
    const unsigned hi = static_cast<unsigned char>(bytes[at + (little ? 1 : 0)]);
    // Both bytes count: U+010A also has the low byte 0x0A but ends no line.
    if (hi == 0 && lo == '\n') ++line;
  }
  return line;
}

bool asciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::optional<Utf8Text> utf16AsUtf8(std::string_view bytes) {
  const bool little = bytes.substr(0, 2) == "\xFF\xFE";
  const bool big = bytes.substr(0, 2) == "\xFE\xFF";
  if (!little && !big) {
    // "d\0a\0t\0e\0" or "\0d\0a\0t\0e": a spreadsheet's UTF-16 without its mark.
    if (bytes.size() >= 4 && ((asciiLetter(bytes[0]) && bytes[1] == '\0' && asciiLetter(bytes[2]) && bytes[3] == '\0') ||
                              (bytes[0] == '\0' && asciiLetter(bytes[1]) && bytes[2] == '\0' && asciiLetter(bytes[3]))))
      throw CsvError(0, 0, {},
                     std::string("the file looks like UTF-16") + (bytes[0] == '\0' ? "BE" : "LE") +
                         " text without a byte-order mark, which cannot be told for sure: save it as UTF-8 "
                         "(or as UTF-16 with its byte-order mark)");
    return std::nullopt;
  }
  Utf8Text out{{}, little ? "UTF-16LE" : "UTF-16BE"};
  const std::string encoding = out.encoding;
  // Must come before the loop, since unitAt reads bytes in pairs and the last one would be dropped
  // unnoticed.
  if (bytes.size() % 2 != 0)
    throw CsvError(0, 0, {}, "the file is " + encoding + " text (its byte-order mark says so) but ends in half a character");
  out.text.reserve(bytes.size() / 2);
  const size_t units = bytes.size() / 2;
  const auto unitAt = [&](size_t i) -> uint32_t {
    const auto b0 = static_cast<unsigned char>(bytes[2 * i]), b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
    return little ? (b1 << 8 | b0) : (b0 << 8 | b1);
  };
  // Unit 0 is the byte-order mark, which is not carried over.
  for (size_t i = 1; i < units; ++i) {
    uint32_t c = unitAt(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && unitAt(i + 1) >= 0xDC00 && unitAt(i + 1) <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra step of i passes the low half, which would otherwise be refused as a lone surrogate.
      c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      throw CsvError(lineAt(bytes, i, little), 0, {},
                     "the file is " + encoding + " text (its byte-order mark says so) but holds a broken character "
                     "(a lone surrogate " + std::to_string(c) + ")");
    }
    appendUtf8(out.text, c);
  }
  return out;
}

}  // namespace qv
