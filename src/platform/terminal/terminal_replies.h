// What a terminal said about itself in reply to the start-up query, and the
// parser that picks those replies out of the input. Pure: bytes in, facts out;
// bytes that are no reply (keys typed early) are handed back for the keys.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct TerminalReplies {
  bool answeredDeviceAttributes = false;  // DA1 came back: every earlier reply is in
  std::vector<int> deviceAttributes;      // DA1 parameters; 4 means sixel graphics
  bool kittyGraphics = false;             // the kitty graphics query was answered OK
  bool synchronizedOutput = false;        // mode 2026 reported as set or reset
  int cellWidth = 0, cellHeight = 0;      // CSI 16 t; 0: unknown
  int textAreaWidth = 0, textAreaHeight = 0;  // CSI 14 t, in pixels; 0: unknown
  // XTSMGRAPHICS: the area sixel pictures may use now, and the largest the
  // terminal accepts, in pixels; 0: not answered (or answered with a failure).
  int graphicsAreaWidth = 0, graphicsAreaHeight = 0;
  int graphicsMaxWidth = 0, graphicsMaxHeight = 0;
  int graphicsRepliesSeen = 0;            // XTSMGRAPHICS replies so far, failures included
  int sixelDisplayMode = 0;               // DECRQM of mode 80: 1 set, 2 reset, 0 unknown
  int privateColourRegisters = 0;         // DECRQM of mode 1070: 1 set, 2 reset, 0 unknown
  std::string version;                    // XTVERSION text ("XTerm(379)", "tmux 3.3a")
  int background = -1;                    // OSC 11: the background colour as 0xRRGGBB; -1: unknown

  bool hasAttribute(int a) const;
};

// The one query written at start-up: synchronized-output mode, kitty
// graphics (wrapped in a title push/pop, see the quirks table), cell size,
// text area size, terminal version, the sixel graphics area and its maximum
// (XTSMGRAPHICS), sixel display mode, private colour registers, the background colour (OSC 11), and
// last the device attributes,
// which every terminal answers, so their reply ends the wait: a terminal that
// ignores a question costs no extra time.
std::string_view startupQuery();

// The colour of an OSC 11 reply body ("11;rgb:0000/0000/0000", one to four
// hex digits a component) as 0xRRGGBB; -1 when it is no such reply.
int parseBackgroundReply(std::string_view body);

class ReplyParser {
 public:
  // Feeds input; returns true once the device attributes have been answered.
  bool feed(std::string_view bytes);
  const TerminalReplies& replies() const { return replies_; }
  // Bytes that were not replies, in order (typed ahead by the user), plus
  // any unfinished tail when the caller stops waiting.
  std::string takeOtherInput();

 private:
  std::string buffer_;
  std::string other_;
  TerminalReplies replies_;
};

}  // namespace qv
