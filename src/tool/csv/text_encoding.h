// The encoding of a downloaded text file. Spreadsheets save "Unicode text"
// as UTF-16 with a byte-order mark; everything after this reads UTF-8.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct Utf8Text {
  std::string text;       // the file as UTF-8, its byte-order mark left out
  const char* encoding;   // "UTF-16LE" or "UTF-16BE"
};

// The bytes of a UTF-16 file (LE or BE, with its byte-order mark) as UTF-8;
// nullopt for any other file. Throws CsvError, naming the encoding, for a
// UTF-16 file that is not whole (an odd byte at the end, a lone surrogate),
// and for a file that looks like UTF-16 without a byte-order mark.
std::optional<Utf8Text> utf16AsUtf8(std::string_view bytes);

}  // namespace qv
