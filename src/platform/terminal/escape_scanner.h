// Where one terminal input sequence ends: a plain byte, a control sequence
// (CSI), a single-shift key (SS3), or a control string (DCS, APC, OSC, PM,
// SOS) up to its terminator. Shared by the key decoder and the reply parser.
#pragma once
#include <string_view>
#include <vector>

namespace qv {

struct InputSequence {
  enum class Kind {
    Byte,        // not an escape sequence: one byte (UTF-8 is the caller's business)
    LoneEscape,  // ESC followed by something that does not start a sequence
    Csi,         // ESC [ params intermediates final
    Ss3,         // ESC O final
    String,      // ESC P/_/]/^/X ... ST (or BEL)
    Incomplete,  // more bytes are needed to tell
  };
  Kind kind = Kind::Byte;
  size_t length = 1;
  // CSI: the parameter bytes ("?62;4"), intermediates ("$") and final ('c').
  // SS3: final. String: introducer ('_', 'P', ...) in `final`, body in `params`.
  std::string_view params;
  std::string_view intermediates;
  char final = 0;
};

InputSequence scanSequence(std::string_view bytes);

// The numeric parameters of a CSI ("62;4;22" -> 62, 4, 22); a leading
// private marker ('?', '>', '<', '=') is skipped; empty fields give 0.
std::vector<int> csiNumbers(std::string_view params);

}  // namespace qv
