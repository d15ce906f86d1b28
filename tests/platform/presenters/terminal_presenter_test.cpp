// TerminalPresenter: only changed cells are sent, frames are coalesced, the
// picture back ends enter and leave cleanly, a small terminal gets a notice.
// Output is checked by replaying it on a minimal terminal emulator.
#include "platform/presenters/terminal_presenter.h"

#include <gtest/gtest.h>

#include "platform/common/cp437.h"
#include "platform/screen/font8x8.h"
#include "platform/terminal/escape_scanner.h"
#include "support/picture_terminal.h"
#include "support/terminal_models.h"

namespace qv {
namespace {

// Understands what a text frame uses: cursor position, erase display, UTF-8 text.
struct MiniTerminal {
  std::vector<std::u32string> cells;
  int row = 0, col = 0;
  MiniTerminal(int rows = 25, int cols = 80) : cells(static_cast<size_t>(rows), std::u32string(static_cast<size_t>(cols), U' ')) {}
  void feed(std::string_view bytes) {
    while (!bytes.empty()) {
      if (bytes.substr(0, 2) == "\x1bM") {  // reverse index (never used on row 1)
        row = std::max(0, row - 1);
        bytes.remove_prefix(2);
        continue;
      }
      const InputSequence s = scanSequence(bytes);
      if (s.kind == InputSequence::Kind::Csi) {
        const auto n = csiNumbers(s.params);
        if (s.final == 'H' && s.params.find('?') == std::string_view::npos) {
          row = (n.size() > 0 && n[0] > 0 ? n[0] : 1) - 1;
          col = (n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1;
        } else if (s.final == 'J' && !n.empty() && n[0] == 2) {
          for (auto& r : cells) r.assign(r.size(), U' ');
        } else if (s.final == 'C') {
          col += n.empty() || n[0] == 0 ? 1 : n[0];
        } else if (s.final == 'D') {
          col = std::max(0, col - (n.empty() || n[0] == 0 ? 1 : n[0]));
        } else if (s.final == 'A') {
          row = std::max(0, row - (n.empty() || n[0] == 0 ? 1 : n[0]));
        } else if (s.final == 'B') {
          row += n.empty() || n[0] == 0 ? 1 : n[0];
        } else if (s.final == 'G') {
          col = (n.empty() || n[0] == 0 ? 1 : n[0]) - 1;
        } else if (s.final == 'S') {  // scroll up one row
          cells.erase(cells.begin());
          cells.emplace_back(cells[0].size(), U' ');
        } else if (s.final == 'T') {  // scroll down one row
          cells.pop_back();
          cells.insert(cells.begin(), std::u32string(cells[0].size(), U' '));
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

  explicit Rig(GraphicsBackend backend = GraphicsBackend::Unicode, TerminalSize size = {})
      : term(std::max(size.rows, 1), std::max(size.columns, 1)) {
    port.sz = size;
    profile.backend = backend;
    profile.cellWidth = 8;
    profile.cellHeight = 16;
    profile.cellSizeKnown = true;
    p = std::make_unique<TerminalPresenter>(port, profile, [this] { return now; });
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
  EXPECT_EQ(r.newOutput(), "\x1b[5HA  B\x1b[65CC");  // along the row, a relative move is shorter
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

// The answer's own change (the cursor gone) goes out with what the dialogue
// shows next, in one write, when that follows within a frame's time; a
// dialogue that takes longer still gets the answer's change shown then.
TEST(TerminalPresenter, AnAnswerReadGoesOutWithTheNextQuestion) {
  Rig r;
  r.m.answering = true;
  r.m.cursorRow = 25;
  r.m.cursorColumn = 72;
  r.p->awaitingAnswer(r.m);
  r.newOutput();
  r.now += 100;  // the user typed
  r.m.answering = false;
  ++r.m.generation;
  r.p->answerRead(r.m, "Y");
  r.put(25, 60, "PIC. NAME:?");
  r.p->changed(r.m);
  EXPECT_EQ(r.port.writes.size(), r.replayed) << "held for the question";
  r.m.answering = true;
  ++r.m.generation;
  r.p->awaitingAnswer(r.m);
  EXPECT_EQ(r.port.writes.size(), r.replayed + 1);
  r.newOutput();
  EXPECT_EQ(r.shownRow(25), r.modelRow(25));

  r.now += 100;
  r.m.answering = false;
  ++r.m.generation;
  r.p->answerRead(r.m, "CHART1");
  r.now += TerminalPresenter::kFrameIntervalMs;  // a slow step before anything else is shown
  r.put(1, 1, "SAVING");
  r.p->changed(r.m);
  EXPECT_EQ(r.newOutput(), "\x1b[HSAVING\x1b[?25l") << "the change shown, the cursor hidden";
}

// A cursor move takes the shortest form from where the cursor is known to
// be: along the row, to a column, up or down, up one row as a reverse
// index, else the absolute move.
TEST(CellOutput, CursorMovesTakeTheShortestForm) {
  const struct {
    CursorTrack from;
    int row, column;
    const char* bytes;
  } cases[] = {
      {{}, 24, 60, "\x1b[24;60H"},              // not known
      {{}, 1, 1, "\x1b[H"},
      {{24, 60}, 24, 60, ""},
      {{24, 60}, 24, 72, "\x1b[12C"},
      {{24, 72}, 24, 71, "\x1b[D"},
      {{5, 70}, 5, 2, "\x1b[2G"},               // to the column is shorter than 68 back
      {{25, 72}, 24, 72, "\x1bM"},
      {{25, 72}, 24, 60, "\x1bM\x1b[12D"},
      {{25, 1}, 24, 72, "\x1bM\x1b[71C"},
      {{1, 5}, 2, 5, "\x1b[B"},
      {{3, 5}, 1, 5, "\x1b[2A"},
      {{2, 9}, 1, 9, "\x1bM"},                  // to the top row: no scroll, as none is set
      {{10, 40}, 2, 3, "\x1b[2;3H"},            // as short as any relative move
  };
  for (const auto& c : cases) {
    std::string out;
    CursorTrack at = c.from;
    appendCursorMove(out, at, c.row, c.column);
    EXPECT_EQ(out, c.bytes) << c.from.row << "," << c.from.column << " to " << c.row << "," << c.column;
    EXPECT_EQ(at.row, c.row);
    EXPECT_EQ(at.column, c.column);
  }
}

TEST(TerminalPresenter, SynchronizedOutputWrapsLongFramesButNotAKeyEcho) {
  FakePort port;
  GraphicsProfile prof;
  prof.synchronizedOutput = true;
  TerminalPresenter p(port, prof, [] { return int64_t{0}; });
  ScreenModel m;
  p.awaitingAnswer(m);
  ASSERT_EQ(port.writes.size(), 1u);
  EXPECT_EQ(port.writes[0].rfind("\x1b[?2026h", 0), 0u);
  EXPECT_EQ(port.writes[0].substr(port.writes[0].size() - 8), "\x1b[?2026l");
  // One changed cell arrives in one read: nothing to tear, so no wrapper.
  m.text[9][48] = 'D';
  ++m.generation;
  p.echoed(m);
  ASSERT_EQ(port.writes.size(), 2u);
  EXPECT_EQ(port.writes[1].find("\x1b[?2026h"), std::string::npos) << port.writes[1];
}

TEST(TerminalPresenter, SmallTerminalGetsANoticeUntilResized) {
  Rig r(GraphicsBackend::Unicode, TerminalSize{70, 20, 0, 0});
  r.put(1, 1, "TITLE");
  r.p->awaitingAnswer(r.m);
  EXPECT_TRUE(r.p->tooSmall());
  const std::string notice = r.newOutput();
  EXPECT_NE(notice.find("at least 80 x 24"), std::string::npos);
  EXPECT_NE(notice.find("70 x 20"), std::string::npos);
  EXPECT_EQ(notice.find("TITLE"), std::string::npos);
  r.put(2, 1, "MORE");
  r.p->awaitingAnswer(r.m);
  EXPECT_EQ(r.newOutput(), "");  // the notice stays; nothing broken is drawn

  r.term = MiniTerminal(30, 100);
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

TEST(TerminalPresenter, TwentyFourRowsShowTheRowsAroundTheCursor) {
  Rig r(GraphicsBackend::Unicode, TerminalSize{80, 24, 0, 0});
  r.put(1, 1, "TOP");
  r.put(24, 1, "ROW 24");
  r.m.answering = true;
  r.m.cursorRow = 12;
  r.m.cursorColumn = 5;
  r.p->awaitingAnswer(r.m);
  EXPECT_FALSE(r.p->tooSmall());
  EXPECT_NE(r.newOutput().find("\x1b[12;5H\x1b[?25h"), std::string::npos);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(r.shownRow(row), r.modelRow(row)) << "row " << row;

  // A question on row 25: the view moves down a row; the terminal scrolls, so
  // only the new bottom row is sent, and the cursor is on terminal row 24.
  r.put(25, 60, "SAVE?(Y/N)? ");
  r.m.cursorRow = 25;
  r.m.cursorColumn = 72;
  r.p->awaitingAnswer(r.m);
  const std::string down = r.newOutput();
  EXPECT_EQ(down.rfind("\x1b[S", 0), 0u);
  EXPECT_LT(down.size(), 40u);
  EXPECT_EQ(r.term.row, 23);  // terminal row 24, column 72, from 0
  EXPECT_EQ(r.term.col, 71);
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(r.shownRow(row - 1), r.modelRow(row)) << "row " << row;

  // Back up: rows 1 to 24 again.
  r.m.cursorRow = 3;
  ++r.m.generation;
  r.p->awaitingAnswer(r.m);
  EXPECT_EQ(r.newOutput().rfind("\x1b[T", 0), 0u);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(r.shownRow(row), r.modelRow(row)) << "row " << row;
}

// A raster as busy as a 500-day chart: the frame, a bar with a close tick
// for every day, envelope dots, an indicator line, and label-like text cells
// down the left and along the bottom two rows (a simpler picture would make
// the whole picture cheap and any repaint look dear).
ScreenImage chartRaster(uint32_t seed = 12345) {
  ScreenImage img;
  for (int x = 0; x < 640; ++x) {
    img.setPixel(x, 0, true);
    img.setPixel(x, 199, true);
  }
  for (int y = 0; y < 200; ++y) {
    img.setPixel(0, y, true);
    img.setPixel(639, y, true);
  }
  auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  int level = 100, indicator = 150;
  for (int day = 1; day <= 500; ++day) {
    const int x = day * 630 / 500;
    level = std::clamp(level + next(9) - 4, 30, 170);
    indicator = std::clamp(indicator + next(21) - 10, 5, 195);
    const int top = level - 2 - next(8), bottom = level + 2 + next(8);
    for (int y = top; y <= bottom; ++y) img.setPixel(x, y, true);
    const int close = top + next(bottom - top + 1);
    for (int k = 0; k < 3; ++k) img.setPixel(x + k, close, true);
    img.setPixel(x, level - 14, true);
    img.setPixel(x, level + 14, true);
    img.setPixel(x, indicator, true);
  }
  auto textCell = [&](int row, int column) {
    const uint8_t ch = static_cast<uint8_t>("0123456789.#=DJI:-"[next(18)]);
    for (int y = 0; y < 8; ++y) img.setRun(8 * (column - 1), 8 * (row - 1) + y, kFont8x8[ch][y]);
  };
  for (int row = 1; row <= 25; row += 4)
    for (int column : {3, 4, 5, 6, 7, 8, 14, 15, 16, 17, 18, 19}) textCell(row, column);
  for (int column = 20; column < 72; ++column) {
    textCell(24, column);
    textCell(25, column);
  }
  return img;
}

// The chart on the graphics screen, its save question being answered at row 25.
ScreenModel answeringChart() {
  ScreenModel m;
  m.mode = ScreenMode::Graphics;
  m.image = chartRaster();
  m.answering = true;
  m.cursorRow = 25;
  m.cursorColumn = 72;
  return m;
}

// The picture terminal shows the model's raster under the layout's mapping,
// top left, and nothing else; the cursor of an answer drawn into it (its
// cell's two lowest rows inverted).
void expectShowsRaster(const test::PictureTerminal& term, const ScreenModel& m, const PictureLayout& layout) {
  ScreenImage image = m.image;
  if (m.answering) {
    for (int y = 8 * m.cursorRow - 2; y < 8 * m.cursorRow; ++y)
      for (int x = 8 * (m.cursorColumn - 1); x < 8 * m.cursorColumn; ++x) image.setPixel(x, y, !image.pixel(x, y));
  }
  const Bitmap want = mapRaster(image, layout.mapping);
  const Bitmap shown = term.shown();
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) {
      const bool inside = x < want.width && y < want.height;
      if (shown.at(x, y) != (inside && want.at(x, y))) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        return;
      }
    }
}

// Types character `ch` into raster text cell (row, column), both from 1, as the screen does.
void typeInto(ScreenModel& m, int row, int column, uint8_t ch) {
  for (int y = 0; y < 8; ++y) m.image.setRun(8 * (column - 1), 8 * (row - 1) + y, kFont8x8[ch][y]);
  m.shadow[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] = ShadowCell{ch, true};
  ++m.generation;
}
void typeInto(ScreenModel& m, int row, int column, std::string_view text) {
  for (char c : text) typeInto(m, row, column++, static_cast<uint8_t>(c));
}

struct PictureCase {
  const char* name;
  GraphicsBackend backend;
  SixelBackground background;
  int cellWidth, cellHeight, columns, rows;
  int maxWidth, maxHeight;
  int pictureWidth, pictureHeight;  // what fits
};

// In every terminal shape: the whole picture is the raster under the chosen
// mapping, top left, inside the window and the terminal's maximum, covering
// at least 90 % of the target each way; each key of the save dialogue typed
// on it - the Enter that turns "SAVE?(Y/N)? Y" into "PIC. NAME:? "
// included - costs at most 2 % of the whole picture and leaves the screen
// showing the new raster exactly (sixel repaints are opaque and cover whole
// cells, so a terminal that replaces the cells a picture covers shows the
// same); the cursor is drawn into the picture where the answer is typed;
// leaving removes the pictures.
TEST(TerminalPresenter, PicturesFillTheWindowAndAKeyRepaintsOnlyItsCells) {
  const PictureCase cases[] = {
      {"xterm 8x13", GraphicsBackend::Sixel, SixelBackground::RegisterFill, 8, 13, 80, 25, 1600, 1200, 640, 300},
      {"xterm 8x13, 80x24", GraphicsBackend::Sixel, SixelBackground::RegisterFill, 8, 13, 80, 24, 1600, 1200, 640, 275},
      {"xterm 8x13, 120x40", GraphicsBackend::Sixel, SixelBackground::RegisterFill, 8, 13, 120, 40, 1600, 1200, 960, 450},
      {"xterm 8x17", GraphicsBackend::Sixel, SixelBackground::RegisterFill, 8, 17, 80, 25, 1600, 1200, 640, 400},
      {"xterm 12x24", GraphicsBackend::Sixel, SixelBackground::RegisterFill, 12, 24, 80, 25, 1000, 1000, 960, 575},
      {"xterm 17x33, max 1000", GraphicsBackend::Sixel, SixelBackground::RegisterFill, 17, 33, 80, 25, 1000, 1000, 960, 600},
      {"mlterm 8x16", GraphicsBackend::Sixel, SixelBackground::Painted, 8, 16, 80, 25, 0, 0, 640, 375},
      {"mlterm 8x16 on black", GraphicsBackend::Sixel, SixelBackground::TerminalBlack, 8, 16, 80, 25, 0, 0, 640, 375},
      {"mlterm 8x17 on black", GraphicsBackend::Sixel, SixelBackground::TerminalBlack, 8, 17, 80, 25, 0, 0, 640, 400},
      {"sixel 10x20, 80x24", GraphicsBackend::Sixel, SixelBackground::Painted, 10, 20, 80, 24, 0, 0, 720, 425},
      {"sixel 6x13", GraphicsBackend::Sixel, SixelBackground::Painted, 6, 13, 80, 25, 0, 0, 480, 300},
      {"kitty 8x16", GraphicsBackend::Kitty, SixelBackground::Painted, 8, 16, 80, 25, 0, 0, 640, 400},
      {"kitty 8x17", GraphicsBackend::Kitty, SixelBackground::Painted, 8, 17, 80, 25, 0, 0, 640, 400},
      {"kitty 8x16, 80x24", GraphicsBackend::Kitty, SixelBackground::Painted, 8, 16, 80, 24, 0, 0, 640, 375},
      {"kitty 12x24", GraphicsBackend::Kitty, SixelBackground::Painted, 12, 24, 80, 25, 0, 0, 960, 600},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakePort port;
    port.sz = TerminalSize{c.columns, c.rows, 0, 0};
    const bool mlterm = std::string_view(c.name).starts_with("mlterm");
    const bool xterm = std::string_view(c.name).starts_with("xterm");
    // The terminal's habits as the quirks table gives them for its replies.
    using test::TerminalKind;
    const TerminalKind kind = xterm                                         ? TerminalKind::Xterm379
                              : mlterm && c.background == SixelBackground::TerminalBlack ? TerminalKind::MltermOnBlack
                              : mlterm                                      ? TerminalKind::Mlterm
                              : c.backend == GraphicsBackend::Kitty         ? TerminalKind::Kitty
                                                                            : TerminalKind::OtherSixel;
    const GraphicsProfile profile = test::profileOf(
        {kind, c.columns, c.rows, c.cellWidth, c.cellHeight, c.maxWidth, c.maxHeight});
    ASSERT_EQ(profile.backend, c.backend);
    ASSERT_EQ(profile.sixelBackground, c.background);
    TerminalPresenter p(port, profile, [] { return int64_t{0}; });
    test::PictureTerminal term(c.columns, c.rows, c.cellWidth, c.cellHeight);
    if (mlterm) term.sizeSixelsByData();
    if (xterm) term.cursorOnLastRow();
    size_t fed = 0;
    auto feed = [&] {
      std::string s;
      for (; fed < port.writes.size(); ++fed) s += port.writes[fed];
      term.feed(s);
      return s;
    };
    const PictureLayout& layout = p.layout();
    auto showsRaster = [&](const ScreenModel& m) { expectShowsRaster(term, m, layout); };

    ScreenModel m = answeringChart();
    typeInto(m, 25, 60, "SAVE?(Y/N)? ");
    p.awaitingAnswer(m);
    const std::string whole = feed();
    EXPECT_EQ(layout.width, c.pictureWidth);
    EXPECT_EQ(layout.height, c.pictureHeight);
    EXPECT_GE(10 * layout.width, 9 * layout.targetWidth);
    EXPECT_GE(10 * layout.height, 9 * layout.targetHeight);
    EXPECT_LE(layout.width, c.columns * c.cellWidth);
    if (c.maxWidth > 0) {
      EXPECT_LE(layout.width, c.maxWidth);
    }
    if (c.backend == GraphicsBackend::Sixel) {
      EXPECT_LE(layout.top + c.pictureHeight, (c.rows - 1) * c.cellHeight) << "a sixel on the last row scrolls the screen";
      EXPECT_NE(whole.find("\"1;1;" + std::to_string(c.pictureWidth) + ";" + std::to_string(layout.top + c.pictureHeight) + "#"),
                std::string::npos);
    } else {
      EXPECT_LE(layout.top + c.pictureHeight, c.rows * c.cellHeight);
    }
    showsRaster(m);
    EXPECT_EQ(whole.find("\x1b[?25h"), std::string::npos) << "the cursor is in the picture";

    // A typed character costs at most 2 % of the whole picture. The Enter
    // repaints the ten cells of the new question: on this raster, denser in
    // text than a chart, at most 3 % where the black costs nothing (a
    // real chart's is under 2 %, see bench/terminal_bench), on the others (a
    // painted black, or kitty's PNG against a whole picture that compresses
    // very well) at most 4 %.
    auto key = [&](const char* what, int percent = 2) {
      p.echoed(m);
      const std::string bytes = feed();
      EXPECT_LE(bytes.size() * 100, whole.size() * static_cast<size_t>(percent))
          << what << ": " << bytes.size() << " of " << whole.size();
      showsRaster(m);
    };
    typeInto(m, 25, 72, 'Y');
    m.cursorColumn = 73;
    key("Y");
    // Enter: the next question over the first; the "Y" stays, the cursor on
    // it, until the name is typed over it (as the dialogue leaves it).
    typeInto(m, 25, 60, "PIC. NAME:? ");
    m.cursorColumn = 72;
    key("Enter", c.background != SixelBackground::Painted ? 3 : 4);
    // xterm shows earlier pictures under a transparent one: the cursor's
    // move onto the "Y" goes as the pixels that change.
    if (xterm) {
      EXPECT_NE(port.writes.back().find("\x1bP;1q"), std::string::npos);
    }
    for (int k = 0; k < 6; ++k) {
      typeInto(m, 25, 72 + k, static_cast<uint8_t>("CHART1"[k]));
      m.cursorColumn = 73 + k;
      key("CHART1");
    }
    // The question answered: a line of the dialogue on the picture, and the screen still right.
    for (int col = 20; col < 60; ++col) typeInto(m, 10, col, static_cast<uint8_t>(col));
    p.awaitingAnswer(m);
    feed();
    showsRaster(m);
    EXPECT_EQ(term.textCells(), 0);
    if (c.backend == GraphicsBackend::Kitty) {
      EXPECT_LT(term.maxKittyZ(), 0) << "under the text layer";
      EXPECT_NE(p.exitSequence().find("\x1b_Ga=d,d=A"), std::string::npos);
    }

    m.mode = ScreenMode::Text;
    m.answering = false;
    ++m.generation;
    p.awaitingAnswer(m);
    feed();
    EXPECT_EQ(term.kittyImages(), 0u);
    EXPECT_EQ(term.shown().pixels, Bitmap(c.columns * c.cellWidth, c.rows * c.cellHeight).pixels);
  }
}

// Kitty keeps every patch until told otherwise, so a whole picture sent
// over patches - when the patches would cost more than half of it, and once
// the patches reach their cap - deletes the patch layer with it, leaving
// one image that shows the raster.
TEST(TerminalPresenter, KittyWholePictureAfterPatchesDeletesThePatchLayer) {
  FakePort port;
  port.sz = TerminalSize{80, 25, 0, 0};
  const GraphicsProfile profile{.backend = GraphicsBackend::Kitty, .cellWidth = 8, .cellHeight = 16, .cellSizeKnown = true};
  TerminalPresenter p(port, profile, [] { return int64_t{0}; });
  test::PictureTerminal term(80, 25, 8, 16);
  size_t fed = 0;
  auto feed = [&] {
    std::string s;
    for (; fed < port.writes.size(); ++fed) s += port.writes[fed];
    term.feed(s);
    return s;
  };
  const std::string wholeKeys = "f=100,a=T,q=2,C=1,i=1,p=1,z=-2";
  const std::string deletePatches = "\x1b_Ga=d,d=Z,z=-1,q=2\x1b\\";

  ScreenModel m = answeringChart();
  p.awaitingAnswer(m);
  const std::string first = feed();
  ASSERT_EQ(p.layout().width, 640);
  ASSERT_EQ(p.layout().height, 400);
  EXPECT_NE(first.find(wholeKeys), std::string::npos);
  EXPECT_EQ(first.find(deletePatches), std::string::npos) << "no patches yet";
  for (int k = 0; k < 3; ++k) {
    typeInto(m, 25, 72 + k, static_cast<uint8_t>('A' + k));
    m.cursorColumn = 73 + k;
    p.echoed(m);
    EXPECT_EQ(feed().find(wholeKeys), std::string::npos) << "key " << k << " is a patch";
  }
  ASSERT_EQ(term.kittyImages(), 4u);

  // A different chart: changes all over, dearer as patches than as a whole picture.
  m.image = chartRaster(777);
  ++m.generation;
  p.awaitingAnswer(m);
  const std::string redrawn = feed();
  EXPECT_NE(redrawn.find(wholeKeys), std::string::npos);
  EXPECT_NE(redrawn.find(deletePatches), std::string::npos);
  EXPECT_EQ(term.kittyImages(), 1u);
  expectShowsRaster(term, m, p.layout());

  // Keys up to the cap are patches; the next one sends the whole picture again.
  for (int k = 0; k < TerminalPresenter::kMaxKittyPatches; ++k) {
    typeInto(m, 12, 40, static_cast<uint8_t>(k % 2 ? 'X' : 'O'));
    p.echoed(m);
    const std::string key = feed();
    if (key.find(wholeKeys) != std::string::npos) FAIL() << "key " << k << " sent the whole picture";
  }
  EXPECT_EQ(term.kittyImages(), 1u + TerminalPresenter::kMaxKittyPatches);
  typeInto(m, 12, 40, 'Z');
  p.echoed(m);
  const std::string capped = feed();
  EXPECT_NE(capped.find(wholeKeys), std::string::npos);
  EXPECT_NE(capped.find(deletePatches), std::string::npos);
  EXPECT_EQ(term.kittyImages(), 1u);
  expectShowsRaster(term, m, p.layout());
}

TEST(TerminalPresenter, KittyWithoutACellSizeLetsTheTerminalStretchTheRaster) {
  Rig r(GraphicsBackend::Kitty);
  r.profile.cellSizeKnown = false;
  r.p = std::make_unique<TerminalPresenter>(r.port, r.profile, [&r] { return r.now; });
  r.m.mode = ScreenMode::Graphics;
  r.m.image = chartRaster();
  r.m.answering = true;
  ++r.m.generation;
  r.p->awaitingAnswer(r.m);
  const std::string first = r.newOutput();
  EXPECT_NE(first.find("c=80,r=25"), std::string::npos);
  EXPECT_EQ(r.p->layout().width, 640);
  // No cell can be placed right, so a key sends the whole raster again.
  typeInto(r.m, 25, 1, 'X');
  r.p->echoed(r.m);
  EXPECT_NE(r.newOutput().find("c=80,r=25"), std::string::npos);
}

TEST(TerminalPresenter, AResizeFitsThePictureAgain) {
  Rig r(GraphicsBackend::Sixel, TerminalSize{80, 25, 640, 400});
  // The terminal reported a graphics area narrower than the window at start-up.
  r.profile.areaWidth = 600;
  r.profile.areaHeight = 384;
  r.p = std::make_unique<TerminalPresenter>(r.port, r.profile, [&r] { return r.now; });
  r.m.mode = ScreenMode::Graphics;
  r.m.image = chartRaster();
  ++r.m.generation;
  r.p->awaitingAnswer(r.m);
  EXPECT_EQ(r.p->layout().width, 600);  // the area holds no 640: that axis is shrunk to it
  EXPECT_EQ(r.p->layout().height, 375);  // 8 x 16 cells, the last row kept free
  r.port.sz = TerminalSize{100, 30, 1000, 600};  // 10 x 20 cells now
  r.port.pendingEvents.resized = true;
  r.p->refresh();
  // The area was the old window's; the new one is fitted by its own pixels.
  EXPECT_EQ(r.p->layout().width, 960);
  EXPECT_EQ(r.p->layout().height, 575);
  EXPECT_NE(r.newOutput().find("\"1;1;960;575#"), std::string::npos);
}

// A cell size out of all reason - in a reply, in a reported maximum, or in
// the kernel's pixels after a resize - still gives a picture no side of
// which passes 4096 pixels.
TEST(TerminalPresenter, NoPictureSidePasses4096Pixels) {
  for (const GraphicsBackend backend : {GraphicsBackend::Sixel, GraphicsBackend::Kitty}) {
    SCOPED_TRACE(backend == GraphicsBackend::Sixel ? "sixel" : "kitty");
    auto withinLimit = [](const PictureLayout& l) {
      EXPECT_GE(l.width, 640);
      EXPECT_LE(l.width, 4096);
      EXPECT_GE(l.height, 200);
      EXPECT_LE(l.height, 4096);
    };
    for (const int reportedMax : {0, 100000}) {
      SCOPED_TRACE(reportedMax);
      Rig r(backend, TerminalSize{80, 25, 0, 0});
      r.profile.cellWidth = 200;
      r.profile.cellHeight = 400;
      r.profile.maxPictureWidth = r.profile.maxPictureHeight = reportedMax;
      r.p = std::make_unique<TerminalPresenter>(r.port, r.profile, [&r] { return r.now; });
      withinLimit(r.p->layout());
    }
    Rig r(backend, TerminalSize{80, 25, 640, 400});
    r.port.sz = TerminalSize{80, 25, 80 * 1000, 25 * 1000};
    r.port.pendingEvents.resized = true;
    r.p->refresh();
    EXPECT_EQ(r.p->layout().cellWidth, 1000);  // the kernel's pixels were taken
    withinLimit(r.p->layout());
  }
}

TEST(TerminalPresenter, SixelModeIsSetForTheChartAndGivenBack) {
  FakePort port;
  GraphicsProfile profile;
  profile.backend = GraphicsBackend::Sixel;
  profile.sixelAtCursor = "\x1b[?80l";
  profile.sixelModeRestore = "\x1b[?80h";  // the terminal had display mode set
  TerminalPresenter p(port, profile, [] { return int64_t{0}; });
  ScreenModel m;
  m.mode = ScreenMode::Graphics;
  p.awaitingAnswer(m);
  const std::string enter = port.all();
  EXPECT_LT(enter.find("\x1b[2J"), enter.find("\x1b[?80l"));
  EXPECT_LT(enter.find("\x1b[?80l"), enter.find("\x1bP"));
  m.mode = ScreenMode::Text;
  ++m.generation;
  port.writes.clear();
  p.awaitingAnswer(m);
  EXPECT_NE(port.all().find("\x1b[?80h"), std::string::npos);
  EXPECT_NE(p.exitSequence().find("\x1b[?80h"), std::string::npos);
}

}  // namespace
}  // namespace qv
