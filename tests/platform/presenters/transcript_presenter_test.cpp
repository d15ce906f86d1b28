// The transcript: a screen block each time an answer is awaited (once per
// change), the answer line, plain UTF-8 without escape sequences.
#include "platform/presenters/transcript_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/screen/screen.h"
#include "support/scripted_keys.h"

namespace qv {
namespace {

struct StringSink : ByteSink {
  std::string bytes;
  void write(std::string_view b) override { bytes.append(b); }
};

std::string blankLines(int n) { return std::string(static_cast<size_t>(n), '\n'); }

TEST(TranscriptPresenter, ScreenBlocksAndAnswers) {
  StringSink sink;
  TranscriptPresenter p(sink);
  test::ScriptedKeys keys({"12", "", "\xc9x"});
  Screen screen(keys, p);
  screen.printAt(2, 3);
  screen.printItem("HOW MANY? ");
  screen.readAnswer();
  screen.printAt(3, 1);
  screen.printItem("NAME? ");
  screen.readAnswer();
  screen.readAnswer();  // asked again with nothing changed: no new block
  p.finish(screen.model());

  const std::string expected = "--- screen ---\n\n  HOW MANY?\n" + blankLines(23) +
                               "> 12\n"
                               "--- screen ---\n\n  HOW MANY? 12\nNAME?\n" + blankLines(22) +
                               "> \n"
                               "> \u2554x\n";
  EXPECT_EQ(sink.bytes, expected);
  EXPECT_EQ(sink.bytes.find('\x1b'), std::string::npos);
}

TEST(TranscriptPresenter, GraphicsScreenAsBrailleWithItsText) {
  StringSink sink;
  TranscriptPresenter p(sink);
  test::ScriptedKeys keys;
  Screen screen(keys, p);
  screen.enterGraphicsMode();
  screen.drawLine(0, 0, 15, 0);
  screen.printAt(25, 1);
  screen.printItem("SAVE?(Y/N)");
  p.finish(screen.model());
  EXPECT_EQ(sink.bytes.rfind("--- screen (graphics) ---\n\u2809\u2809\n", 0), 0u);
  EXPECT_NE(sink.bytes.find("\nSAVE?(Y/N)\n"), std::string::npos);
  // 1 marker line + 25 rows.
  EXPECT_EQ(std::count(sink.bytes.begin(), sink.bytes.end(), '\n'), 26);
}


// Cells and answers holding control bytes (ESC, BEL, CR, DEL...) are written
// as their code page 437 glyphs: the transcript holds no control character
// but its own line ends.
TEST(TranscriptPresenter, ControlBytesAreWrittenAsGlyphs) {
  StringSink sink;
  TranscriptPresenter p(sink);
  std::string controls;
  for (int b = 0; b < 0x20; ++b) controls += static_cast<char>(b);
  controls += '\x7f';
  test::ScriptedKeys keys({controls});
  Screen screen(keys, p);
  screen.printItem(controls);
  screen.readAnswer();
  p.finish(screen.model());
  for (char c : sink.bytes) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7f)) << int(b);
  }
  EXPECT_NE(sink.bytes.find("\u2192\u2190\u221F"), std::string::npos);  // 0x1A, ESC, 0x1C
}

}  // namespace
}  // namespace qv
