// Test support: the replies each kind of terminal tried gives to the
// start-up query, for a window of cells of a given size, and the graphics
// profile chosen from them - so that tests and benchmarks get each
// terminal's habits from the quirks table, as the program does, rather than
// restating them.
#pragma once
#include <algorithm>
#include <string>

#include "platform/presenters/graphics_profile.h"
#include "platform/terminal/terminal_quirks.h"
#include "platform/terminal/terminal_replies.h"

namespace qv::test {

enum class TerminalKind {
  Xterm379,      // private colour registers, display mode reset, its graphics area and maximum
  Mlterm,        // no version, its own device attributes, failed graphics questions
  MltermOnBlack, // the same, reporting a black background
  Kitty,
  OtherSixel,    // sixel in the device attributes, nothing else said
  TextOnly,
};

struct TerminalModel {
  TerminalKind kind;
  int columns = 80, rows = 25;
  int cellWidth = 8, cellHeight = 16;
  int maxWidth = 0, maxHeight = 0;  // xterm's graphics maximum
};

inline std::string repliesOf(const TerminalModel& t) {
  std::string r = "\x1b[6;" + std::to_string(t.cellHeight) + ";" + std::to_string(t.cellWidth) + "t";
  switch (t.kind) {
    case TerminalKind::Xterm379:
      // Its graphics area is the window cut to its maximum.
      r += "\x1bP>|XTerm(379)\x1b\\\x1b[?2;0;" + std::to_string(std::min(t.columns * t.cellWidth, t.maxWidth)) + ";" +
           std::to_string(std::min(t.rows * t.cellHeight, t.maxHeight)) + "S\x1b[?2;0;" + std::to_string(t.maxWidth) +
           ";" + std::to_string(t.maxHeight) + "S\x1b[?80;2$y\x1b[?1070;1$y\x1b[?63;1;2;4;6;9;15;16;22;28c";
      break;
    case TerminalKind::MltermOnBlack:
      r += "\x1b]11;rgb:0000/0000/0000\x1b\\";
      [[fallthrough]];
    case TerminalKind::Mlterm:
      r += "\x1b[?1;3;0S\x1b[?1;3;0S\x1b[?80;2$y\x1b[?63;1;2;3;4;6;7;15;18;22;29c";
      break;
    case TerminalKind::Kitty:
      r += "\x1b_Gi=31;OK\x1b\\\x1b[?62;c";
      break;
    case TerminalKind::OtherSixel:
      r += "\x1b[?62;4c";
      break;
    case TerminalKind::TextOnly:
      r += "\x1b[?62;c";
      break;
  }
  return r;
}

inline GraphicsProfile profileOf(const TerminalModel& t) {
  ReplyParser parser;
  parser.feed(repliesOf(t));
  return chooseGraphics(parser.replies(), TerminalSize{t.columns, t.rows, 0, 0});
}

}  // namespace qv::test
