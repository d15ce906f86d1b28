// TerminalPresenter: only changed cells are sent, frames are coalesced, the
// picture back ends enter and leave cleanly, a small terminal gets a notice.
// Output is checked by replaying it on a minimal terminal emulator.
#include "platform/terminal/terminal_presenter.h"

#include <gtest/gtest.h>

#include "platform/common/cp437.h"
#include "platform/terminal/escape_scanner.h"

namespace qv {
namespace {

// Understands what a text frame uses: cursor position, erase display, UTF-8 text.
struct MiniTerminal {
  std::vector<std::u32string> cells;
  int row = 0, col = 0;
  MiniTerminal(int rows = 25, int cols = 80) : cells(static_cast<size_t>(rows), std::u32string(static_cast<size_t>(cols), U' ')) {}
  void feed(std::string_view bytes) {
    while (!bytes.empty()) {
      const InputSequence s = scanSequence(bytes);
      if (s.kind == InputSequence::Kind::Csi) {
        const auto n = csiNumbers(s.params);
        if (s.final == 'H' && s.params.find('?') == std::string_view::npos) {
          row = (n.size() > 0 && n[0] > 0 ? n[0] : 1) - 1;
          col = (n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1;
        } else if (s.final == 'J' && !n.empty() && n[0] == 2) {
          for (auto& r : cells) r.assign(r.size(), U' ');
        }
        bytes.remove_prefix(s.length);
        continue;
      }
      if (s.kind != InputSequence::Kind::Byte) {
        bytes.remove_prefix(std::max<size_t>(s.length, 1));
        continue;
      }
      const Utf8Step u = decodeUtf8(bytes);
      ASSERT_EQ(u.status, Utf8Step::Status::Ok);
      ASSERT_GE(u.codePoint, 0x20u) << "a raw control character reached the terminal";
      ASSERT_LT(row, static_cast<int>(cells.size()));
      ASSERT_LT(col, static_cast<int>(cells[0].size()));
      cells[static_cast<size_t>(row)][static_cast<size_t>(col)] = u.codePoint;
      if (col < static_cast<int>(cells[0].size()) - 1) ++col;
      bytes.remove_prefix(u.length);
    }
  }
};

struct FakePort : TerminalPort {
  std::vector<std::string> writes;
  TerminalSize sz;
  TerminalEvents pendingEvents;
  void write(std::string_view b) override { writes.emplace_back(b); }
  TerminalSize size() override { return sz; }
  TerminalEvents takeEvents() override { return std::exchange(pendingEvents, {}); }
  std::string all() const {
    std::string s;
    for (const auto& w : writes) s += w;
    return s;
  }
};

struct Rig {
  FakePort port;
  int64_t now = 1000;
  GraphicsProfile profile;
  std::unique_ptr<TerminalPresenter> p;
  ScreenModel m;
  MiniTerminal term;
  size_t replayed = 0;

  explicit Rig(GraphicsBackend backend = GraphicsBackend::Unicode, TerminalSize size = {}) {
    port.sz = size;
    profile.backend = backend;
    profile.cellWidth = 8;
    profile.cellHeight = 16;
    profile.cellSizeReported = true;
    p = std::make_unique<TerminalPresenter>(port, profile, TerminalReplies{}, [this] { return now; });
  }
  void put(int row, int col, std::string_view text) {
    for (char c : text) m.text[static_cast<size_t>(row - 1)][static_cast<size_t>(col++ - 1)] = static_cast<uint8_t>(c);
    ++m.generation;
  }
  // Writes since the last call, replayed onto the mini terminal.
  std::string newOutput() {
    std::string s;
    for (; replayed < port.writes.size(); ++replayed) s += port.writes[replayed];
    term.feed(s);
    return s;
  }
  std::u32string shownRow(int r) const { return term.cells[static_cast<size_t>(r - 1)].substr(0, 80); }
  std::u32string modelRow(int r) const {
    std::u32string s;
    for (uint8_t b : m.text[static_cast<size_t>(r - 1)]) s += cp437ToUnicode(b);
    return s;
  }
};

TEST(TerminalPresenter, OnlyChangedCellsAreSent) {
  Rig r;
  r.put(1, 1, "\xc9\xcd\xcd\xbb");
  r.put(10, 20, "DATA FILE NAME TO RETRIEVE:? ");
  r.p->awaitingAnswer(r.m);
  const std::string first = r.newOutput();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(r.shownRow(row), r.modelRow(row)) << "row " << row;

  r.put(10, 49, "D");
  r.p->echoed(r.m);
  const std::string second = r.newOutput();
  EXPECT_EQ(second, "\x1b[10;49HD");  // the cursor was hidden and stays so: nothing else
  EXPECT_EQ(r.shownRow(10), r.modelRow(10));

  // Two changes close together travel as one run; far apart, as two jumps.
  r.put(5, 1, "A");
  r.put(5, 4, "B");
  r.put(5, 70, "C");
  r.p->echoed(r.m);
  EXPECT_EQ(r.newOutput(), "\x1b[5HA  B\x1b[5;70HC");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(r.shownRow(row), r.modelRow(row)) << "row " << row;

  // Nothing changed: nothing written.
  const size_t writes = r.port.writes.size();
  r.p->awaitingAnswer(r.m);
  EXPECT_EQ(r.port.writes.size(), writes);
  EXPECT_GT(first.size(), 80u * 25u);
}

TEST(TerminalPresenter, ChangesAreCoalescedToSixtyFramesASecond) {
  Rig r;
  r.p->changed(r.m);  // the first frame goes out at once
  EXPECT_EQ(r.port.writes.size(), 1u);
  for (int i = 0; i < 100; ++i) {
    r.put(20, 1, std::to_string(i));
    r.p->changed(r.m);
    r.now += 1;  // 100 changes in 100 ms
  }
  EXPECT_GE(r.port.writes.size(), 1u + 5u);
  EXPECT_LE(r.port.writes.size(), 1u + 7u);
  // A question draws what is owed at once.
  r.p->awaitingAnswer(r.m);
  r.newOutput();
  EXPECT_EQ(r.shownRow(20), r.modelRow(20));
}

TEST(TerminalPresenter, CursorShowsOnlyWhileAnAnswerIsTyped) {
  Rig r;
  r.m.answering = true;
  r.m.cursorRow = 12;
  r.m.cursorColumn = 39;
  r.p->awaitingAnswer(r.m);
  const std::string out = r.newOutput();
  EXPECT_NE(out.find("\x1b[12;39H\x1b[?25h"), std::string::npos);
  r.m.answering = false;
  ++r.m.generation;
  r.p->awaitingAnswer(r.m);
  EXPECT_EQ(r.newOutput(), "\x1b[?25l");
}

TEST(TerminalPresenter, SynchronizedOutputWrapsEachFrame) {
  FakePort port;
  GraphicsProfile prof;
  prof.synchronizedOutput = true;
  TerminalPresenter p(port, prof, {}, [] { return int64_t{0}; });
  ScreenModel m;
  p.awaitingAnswer(m);
  ASSERT_EQ(port.writes.size(), 1u);
  EXPECT_EQ(port.writes[0].rfind("\x1b[?2026h", 0), 0u);
  EXPECT_EQ(port.writes[0].substr(port.writes[0].size() - 8), "\x1b[?2026l");
}

TEST(TerminalPresenter, SmallTerminalGetsANoticeUntilResized) {
  Rig r(GraphicsBackend::Unicode, TerminalSize{70, 20, 0, 0});
  r.put(1, 1, "TITLE");
  r.p->awaitingAnswer(r.m);
  EXPECT_TRUE(r.p->tooSmall());
  const std::string notice = r.newOutput();
  EXPECT_NE(notice.find("at least 80 x 25"), std::string::npos);
  EXPECT_NE(notice.find("70 x 20"), std::string::npos);
  EXPECT_EQ(notice.find("TITLE"), std::string::npos);
  r.put(2, 1, "MORE");
  r.p->awaitingAnswer(r.m);
  EXPECT_EQ(r.newOutput(), "");  // the notice stays; nothing broken is drawn

  r.port.sz = TerminalSize{100, 30, 0, 0};
  r.port.pendingEvents.resized = true;
  r.p->refresh();
  EXPECT_FALSE(r.p->tooSmall());
  const std::string redraw = r.newOutput();
  EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(r.shownRow(1), r.modelRow(1));
  EXPECT_EQ(r.shownRow(2), r.modelRow(2));
}

TEST(TerminalPresenter, ResumeRedrawsEverything) {
  Rig r;
  r.put(3, 3, "X");
  r.p->awaitingAnswer(r.m);
  r.newOutput();
  r.term = MiniTerminal();  // the terminal lost its content while we were stopped
  r.port.pendingEvents.resumed = true;
  r.p->refresh();
  r.newOutput();
  EXPECT_EQ(r.shownRow(3), r.modelRow(3));
}

TEST(TerminalPresenter, UnicodeGraphicsShowsBrailleAndKnownCells) {
  Rig r(GraphicsBackend::Unicode);
  r.m.mode = ScreenMode::Graphics;
  for (auto& row : r.m.shadow) row.fill(ShadowCell{' ', true});
  r.m.shadow[0][0].known = false;
  r.m.image.setPixel(0, 0, true);
  r.m.shadow[24][0] = ShadowCell{'Y', true};
  r.p->awaitingAnswer(r.m);
  r.newOutput();
  EXPECT_EQ(r.term.cells[0][0], U'\u2801');
  EXPECT_EQ(r.term.cells[24][0], U'Y');
}

TEST(TerminalPresenter, SixelEntersRepaintsChangedRowsAndLeavesCleanly) {
  Rig r(GraphicsBackend::Sixel);
  r.put(1, 1, "MENU");
  r.p->awaitingAnswer(r.m);
  r.newOutput();

  r.m.mode = ScreenMode::Graphics;
  for (auto& row : r.m.shadow) row.fill(ShadowCell{' ', true});
  r.m.image.setPixel(10, 10, true);
  ++r.m.generation;
  r.p->awaitingAnswer(r.m);
  const std::string enter = r.newOutput();
  const size_t noScroll = enter.find("\x1b[?80h");
  const size_t sixel = enter.find("\x1bP9;1q\"1;1;640;400");
  ASSERT_NE(noScroll, std::string::npos);
  ASSERT_NE(sixel, std::string::npos);
  EXPECT_LT(enter.find("\x1b[2J"), noScroll);
  EXPECT_LT(noScroll, sixel);
  EXPECT_NE(enter.find("\x1b[H", noScroll), std::string::npos);  // placed at the top left

  // A character typed on row 25: only that band of the picture is painted again.
  for (int y = 192; y < 200; ++y) r.m.image.setRun(0, y, 0xFF);
  ++r.m.generation;
  r.p->echoed(r.m);
  const std::string typed = r.newOutput();
  ASSERT_NE(typed.find("\x1bP9;1q"), std::string::npos);
  // Rows 384..399 are bands 64..66: 64 band separators come first, unpainted.
  EXPECT_NE(typed.find(std::string(64, '-') + "#0"), std::string::npos);
  EXPECT_LT(typed.size(), enter.size());

  r.m.mode = ScreenMode::Text;
  for (auto& row : r.m.text) row.fill(' ');
  r.put(1, 1, "MENU");
  r.p->awaitingAnswer(r.m);
  const std::string leave = r.newOutput();
  EXPECT_LT(leave.find("\x1b[?80l"), leave.find("\x1b[2J"));
  // Every cell is written again, spaces too, so no picture is left in any cell.
  EXPECT_GE(static_cast<int>(std::count(leave.begin(), leave.end(), ' ')), 80 * 25 - 4);
  EXPECT_EQ(r.shownRow(1), r.modelRow(1));
}

TEST(TerminalPresenter, KittyImageIsDeletedOnTheWayOut) {
  Rig r(GraphicsBackend::Kitty);
  r.m.mode = ScreenMode::Graphics;
  ++r.m.generation;
  r.p->awaitingAnswer(r.m);
  const std::string enter = r.newOutput();
  EXPECT_NE(enter.find("\x1b_Ga=T"), std::string::npos);
  r.p->finish(r.m);
  EXPECT_NE(r.newOutput().find("\x1b_Ga=d,d=I,i=1"), std::string::npos);
  EXPECT_NE(r.p->exitSequence().find("a=d"), std::string::npos);
}


// Every byte a cell can hold - the control codes 0x00-0x1F and 0x7F, which
// a file name or a data file can bring onto the screen, included - goes out
// as its code page 437 glyph, on the text screen and on the graphics one.
TEST(TerminalPresenter, ControlBytesInCellsGoOutAsTheirGlyphs) {
  for (const ScreenMode mode : {ScreenMode::Text, ScreenMode::Graphics}) {
    Rig r(GraphicsBackend::Unicode);
    r.m.mode = mode;
    for (int b = 0; b < 256; ++b) {
      const auto row = static_cast<size_t>(b / 80), col = static_cast<size_t>(b % 80);
      r.m.text[row][col] = static_cast<uint8_t>(b);
      r.m.shadow[row][col] = ShadowCell{static_cast<uint8_t>(b), true};
    }
    ++r.m.generation;
    r.p->awaitingAnswer(r.m);
    r.newOutput();  // the mini terminal fails on any raw control character
    for (int b = 0; b < 256; ++b)
      EXPECT_EQ(r.term.cells[static_cast<size_t>(b / 80)][static_cast<size_t>(b % 80)], cp437ToUnicode(static_cast<uint8_t>(b)))
          << b;
    EXPECT_EQ(r.term.cells[0][27], U'\u2190');  // ESC shows as its arrow
  }
}

}  // namespace
}  // namespace qv
