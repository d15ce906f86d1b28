// The start-up replies as real terminals send them, and the back end chosen
// from them with the quirks table applied.
#include "platform/terminal/terminal_replies.h"

#include <gtest/gtest.h>

#include "platform/terminal/terminal_quirks.h"

namespace qv {
namespace {

TerminalReplies parse(std::string_view bytes, std::string* other = nullptr) {
  ReplyParser p;
  p.feed(bytes);
  if (other) *other = p.takeOtherInput();
  return p.replies();
}

TEST(TerminalReplies, Tmux33a) {
  // Recorded from tmux 3.3a: no reply to DECRQM, the kitty query or the size queries.
  const auto r = parse("\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c");
  EXPECT_TRUE(r.answeredDeviceAttributes);
  EXPECT_FALSE(r.hasAttribute(4));
  EXPECT_EQ(r.version, "tmux 3.3a");
  const GraphicsProfile g = chooseGraphics(r, TerminalSize{80, 25, 0, 0});
  EXPECT_EQ(g.backend, GraphicsBackend::Unicode);
  EXPECT_EQ(g.passedOver.size(), 2u);
}

TEST(TerminalReplies, TmuxBuiltWithSixelIsStillNotTrustedForIt) {
  const auto r = parse("\x1bP>|tmux 3.4\x1b\\\x1b[?1;2;4c");
  EXPECT_EQ(chooseGraphics(r, {}).backend, GraphicsBackend::Unicode);
}

TEST(TerminalReplies, XtermVt340WithoutWindowOps) {
  const auto r = parse("\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28;29c");
  EXPECT_TRUE(r.hasAttribute(4));
  EXPECT_EQ(r.cellWidth, 0);
  GraphicsProfile g = chooseGraphics(r, TerminalSize{80, 25, 0, 0});
  EXPECT_EQ(g.backend, GraphicsBackend::Sixel);
  EXPECT_EQ(g.cellWidth, 6);  // xterm's default font, from the quirks table
  EXPECT_EQ(g.cellHeight, 13);
  EXPECT_FALSE(g.cellSizeKnown);
  EXPECT_EQ(g.sixelAtCursor, "\x1b[?80l");
  EXPECT_EQ(g.sixelBackground, SixelBackground::RegisterFill);
  EXPECT_EQ(g.sixelCursor, SixelCursor::OnLastRow);
  EXPECT_FALSE(g.sixelRegistersKept);
  EXPECT_EQ(chooseGraphics(parse("\x1bP>|XTerm(378)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28;29c"), {}).sixelCursor,
            SixelCursor::Unknown)
      << "not tried before 379";
  // The register drawn with before any is selected: known for the version tried only.
  for (const auto& [version, ink] : {std::pair{"XTerm(378)", 0}, std::pair{"XTerm(379)", 3}, std::pair{"XTerm(380)", 0}})
    EXPECT_EQ(chooseGraphics(parse(std::string("\x1bP>|") + version + "\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28;29c"), {})
                  .sixelDefaultInk,
              ink)
        << version;
  // The kernel's window size in pixels, where xterm fills it in, wins over the guess.
  g = chooseGraphics(r, TerminalSize{80, 25, 800, 500});
  EXPECT_EQ(g.cellWidth, 10);
  EXPECT_EQ(g.cellHeight, 20);
  EXPECT_TRUE(g.cellSizeKnown);
}

// XTSMGRAPHICS as xterm 379 answers it, in the order asked: the area now,
// then the maximum. Believed before the kernel, the kernel before a guess.
TEST(TerminalReplies, XtermGraphicsAreaAndMaximum) {
  const std::string xterm = "\x1bP>|XTerm(379)\x1b\\";
  const std::string da = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
  auto r = parse(xterm + "\x1b[?2;0;640;325S\x1b[?2;0;1600;1200S\x1b[?80;2$y" + da);
  EXPECT_EQ(r.graphicsAreaWidth, 640);
  EXPECT_EQ(r.graphicsAreaHeight, 325);
  EXPECT_EQ(r.graphicsMaxWidth, 1600);
  EXPECT_EQ(r.graphicsMaxHeight, 1200);
  EXPECT_EQ(r.sixelDisplayMode, 2);
  // No pixels from the kernel: the area gives the real 8 x 13, not the 6 x 13 guess.
  GraphicsProfile g = chooseGraphics(r, TerminalSize{80, 25, 0, 0});
  EXPECT_EQ(g.cellWidth, 8);
  EXPECT_EQ(g.cellHeight, 13);
  EXPECT_TRUE(g.cellSizeKnown);
  EXPECT_EQ(g.maxPictureWidth, 1600);
  EXPECT_TRUE(g.sixelAtCursor.empty());  // already drawing at the cursor: nothing to set or give back
  EXPECT_TRUE(g.sixelModeRestore.empty());
  // The terminal before the kernel.
  g = chooseGraphics(r, TerminalSize{80, 25, 800, 500});
  EXPECT_EQ(g.cellWidth, 8);

  // A large font past maxGraphicSize 1000x1000: the area is cut to the
  // maximum across, so only its height tells the cell; the kernel the width.
  r = parse(xterm + "\x1b[?2;0;1000;825S\x1b[?2;0;1000;1000S\x1b[?80;1$y" + da);
  g = chooseGraphics(r, TerminalSize{80, 25, 1360, 825});
  EXPECT_EQ(g.cellWidth, 17);
  EXPECT_EQ(g.cellHeight, 33);
  EXPECT_EQ(g.maxPictureWidth, 1000);
  EXPECT_EQ(g.areaWidth, 1000);
  EXPECT_EQ(g.sixelAtCursor, "\x1b[?80l");  // display mode was set: reset it for the chart
  EXPECT_EQ(g.sixelModeRestore, "\x1b[?80h");  // and give it back
}

// Mode 1070 as xterm reports it: private colour registers are turned off
// for the chart and given back; shared ones are used as they are; a
// terminal that does not know the mode is left alone.
TEST(TerminalReplies, PrivateColourRegistersAreSharedForTheChart) {
  const struct {
    const char* reply;
    bool shared;
    const char* atCursor;
    const char* restore;
  } cases[] = {
      {"\x1b[?1070;1$y", true, "\x1b[?80l\x1b[?1070l", "\x1b[?1070h"},
      {"\x1b[?1070;2$y", true, "\x1b[?80l", ""},
      {"\x1b[?1070;0$y", false, "\x1b[?80l", ""},
      {"\x1b[?1070;3$y", false, "\x1b[?80l", ""},
      {"", false, "\x1b[?80l", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    const auto r = parse(std::string("\x1bP>|XTerm(379)\x1b\\") + c.reply + "\x1b[?63;1;2;4;6;9;15;16;22;28c");
    const GraphicsProfile g = chooseGraphics(r, {});
    EXPECT_EQ(g.sixelColoursShared, c.shared);
    EXPECT_EQ(g.sixelAtCursor, c.atCursor);
    EXPECT_EQ(g.sixelModeRestore, c.restore);
  }
  EXPECT_NE(startupQuery().find("\x1b[?1070$p"), std::string_view::npos);
  // Another terminal reporting the mode is not taken to share them as xterm does.
  const GraphicsProfile other = chooseGraphics(parse("\x1b[?1070;1$y\x1b[?62;4c"), {});
  EXPECT_EQ(other.backend, GraphicsBackend::Sixel);
  EXPECT_FALSE(other.sixelColoursShared);
  EXPECT_EQ(other.sixelAtCursor.find("1070"), std::string::npos);
}

// mlterm 3.9 answers both XTSMGRAPHICS questions with "?1;3;0S" (a failure):
// nothing is taken from them, and its cell size reply still counts.
TEST(TerminalReplies, MltermFailsTheGraphicsQuestions) {
  const auto r = parse("\x1b[?1;3;0S\x1b[?1;3;0S\x1b[6;16;8t\x1b[4;400;640t\x1b[?80;2$y"
                       "\x1b[?63;1;2;3;4;6;7;15;18;22;29c");
  EXPECT_EQ(r.graphicsRepliesSeen, 2);
  EXPECT_EQ(r.graphicsAreaWidth, 0);
  EXPECT_EQ(r.graphicsMaxWidth, 0);
  const GraphicsProfile g = chooseGraphics(r, TerminalSize{80, 25, 640, 400});
  EXPECT_EQ(g.backend, GraphicsBackend::Sixel);
  EXPECT_EQ(g.cellHeight, 16);
  EXPECT_EQ(g.sixelBackground, SixelBackground::Painted);  // not known to fill with register 0
  EXPECT_EQ(g.maxPictureWidth, 0);
}

// OSC 11 bodies as terminals write them: two or four hex digits a
// component (xterm, mlterm), one or three from others; anything else is no
// colour at all.
TEST(TerminalReplies, BackgroundReplyBodies) {
  const struct {
    std::string_view body;
    int colour;
  } cases[] = {
      {"11;rgb:0000/0000/0000", 0x000000}, {"11;rgb:ffff/ffff/ffff", 0xffffff},
      {"11;rgb:00/00/00", 0x000000},       {"11;rgb:1e1e/1e1e/2e2e", 0x1e1e2e},
      {"11;rgb:f/0/8", 0xff0088},          {"11;rgb:FFF/000/000", 0xff0000},
      {"11;rgb:0001/0000/0000", 0x000000},  // within rounding of black
      {"11;?", -1},                        {"11;rgb:0000/0000", -1},
      {"11;rgb:00000/0/0", -1},            {"11;rgb:00//00", -1},
      {"11;rgb:zz/00/00", -1},             {"10;rgb:0000/0000/0000", -1},  // the foreground
      {"11;rgba:0000/0000/0000/ffff", -1}, {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(parseBackgroundReply(c.body), c.colour) << c.body;
}

// mlterm gives no version, so it is known by its device attributes; its
// black goes unpainted only where it says its background is black.
TEST(TerminalReplies, MltermLeavesTheBlackUnpaintedOnlyOnABlackBackground) {
  const std::string mltermDa = "\x1b[?63;1;2;3;4;6;7;15;18;22;29c";
  const struct {
    std::string replies;
    SixelBackground expected;
  } cases[] = {
      {"\x1b]11;rgb:0000/0000/0000\x1b\\" + mltermDa, SixelBackground::TerminalBlack},
      {"\x1b]11;rgb:0000/0000/0000\x07" + mltermDa, SixelBackground::TerminalBlack},
      {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\" + mltermDa, SixelBackground::Painted},
      {"\x1b]11;rgb:0101/0101/0101\x1b\\" + mltermDa, SixelBackground::Painted},  // nearly black is not black
      {mltermDa, SixelBackground::Painted},                                          // background not told
      // Another sixel terminal on black: not known to show its background there.
      {"\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[?63;1;2;4;6;15;22c", SixelBackground::Painted},
      // A version names another terminal, whatever its attributes.
      {"\x1bP>|foot(1.13.1)\x1b\\\x1b]11;rgb:0000/0000/0000\x1b\\" + mltermDa, SixelBackground::Painted},
      // xterm keeps its register fill on black.
      {"\x1bP>|XTerm(379)\x1b\\\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c",
       SixelBackground::RegisterFill},
  };
  for (const auto& c : cases) {
    std::string other;
    const TerminalReplies r = parse(c.replies, &other);
    EXPECT_TRUE(other.empty()) << "the reply was taken for keys";
    const GraphicsProfile g = chooseGraphics(r, TerminalSize{80, 25, 640, 400});
    EXPECT_EQ(g.backend, GraphicsBackend::Sixel);
    EXPECT_EQ(g.sixelBackground, c.expected) << c.replies.substr(1);
    // mlterm's own sixel habits hold on any background.
    const bool mlterm = c.replies.ends_with(mltermDa) && c.replies.find(">|") == std::string::npos;
    EXPECT_EQ(g.sixelRegistersKept, mlterm) << c.replies.substr(1);
    EXPECT_EQ(g.sixelCursor == SixelCursor::BelowPicture, mlterm) << c.replies.substr(1);
  }
}

// The area question failed, the maximum answered: the answer is the maximum,
// not taken for the area because it came first.
TEST(TerminalReplies, AFailedAreaReplyStillTakesItsPlace) {
  const auto r = parse("\x1b[?2;3;0S\x1b[?2;0;1600;1200S\x1b[?63;1;2;4;6;9;15;16;22;28c");
  EXPECT_EQ(r.graphicsRepliesSeen, 2);
  EXPECT_EQ(r.graphicsAreaWidth, 0);
  EXPECT_EQ(r.graphicsAreaHeight, 0);
  EXPECT_EQ(r.graphicsMaxWidth, 1600);
  EXPECT_EQ(r.graphicsMaxHeight, 1200);
}

TEST(TerminalReplies, OldXtermHasDisplayModeTheOtherWayRound) {
  const auto r = parse("\x1bP>|XTerm(368)\x1b\\\x1b[?63;4c");
  const GraphicsProfile g = chooseGraphics(r, {});
  EXPECT_EQ(g.backend, GraphicsBackend::Sixel);
  EXPECT_EQ(g.sixelAtCursor, "\x1b[?80h");
}

TEST(TerminalReplies, KittyWithCellSizeAndSynchronizedOutput) {
  const auto r = parse(
      "\x1b[?2026;2$y\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[4;500;800t\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;c");
  EXPECT_TRUE(r.kittyGraphics);
  EXPECT_TRUE(r.synchronizedOutput);
  EXPECT_EQ(r.cellWidth, 10);
  EXPECT_EQ(r.cellHeight, 20);
  EXPECT_EQ(r.textAreaWidth, 800);
  const GraphicsProfile g = chooseGraphics(r, {});
  EXPECT_EQ(g.backend, GraphicsBackend::Kitty);
  EXPECT_TRUE(g.cellSizeKnown);
  EXPECT_TRUE(g.synchronizedOutput);
}

TEST(TerminalReplies, KittyErrorAndUnknownSizesAreNotTakenAsSupport) {
  const auto r = parse("\x1b[?2026;0$y\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\\x1b[6;0;0t\x1b[?62;4c");
  EXPECT_FALSE(r.kittyGraphics);
  EXPECT_FALSE(r.synchronizedOutput);  // 0: mode not recognised
  const GraphicsProfile g = chooseGraphics(r, TerminalSize{80, 25, 0, 0});
  EXPECT_EQ(g.backend, GraphicsBackend::Sixel);
  EXPECT_EQ(g.cellWidth, 8);  // a size of 0 is unknown: the fallback
  EXPECT_EQ(g.cellHeight, 16);
  // The text area size divided by the cells, when only that is known.
  const GraphicsProfile h = chooseGraphics(parse("\x1b[4;400;720t\x1b[?62;4c"), TerminalSize{90, 25, 0, 0});
  EXPECT_EQ(h.cellWidth, 8);
  EXPECT_EQ(h.cellHeight, 16);
}

TEST(TerminalReplies, RepliesSplitAcrossReadsAndKeysTypedMeanwhile) {
  ReplyParser p;
  EXPECT_FALSE(p.feed("ab\x1b[6;1"));
  EXPECT_FALSE(p.feed("6;8t\x1b[D\r\x1b"));
  EXPECT_TRUE(p.feed("[?1;2;4c"));
  EXPECT_EQ(p.replies().cellHeight, 16);
  EXPECT_TRUE(p.replies().hasAttribute(4));
  EXPECT_EQ(p.takeOtherInput(), "ab\x1b[D\r");
}

TEST(TerminalReplies, NoAnswerAtAll) {
  std::string other;
  const auto r = parse("x", &other);
  EXPECT_FALSE(r.answeredDeviceAttributes);
  EXPECT_EQ(other, "x");
  const GraphicsProfile g = chooseGraphics(r, {});
  EXPECT_EQ(g.backend, GraphicsBackend::Unicode);
  EXPECT_EQ(g.passedOver.back(), "sixel: no device attributes");
}

TEST(TerminalReplies, TheQueryEndsWithDeviceAttributesAndRestoresTheTitle) {
  const std::string_view q = startupQuery();
  EXPECT_EQ(q.substr(q.size() - 3), "\x1b[c");
  // XTSMGRAPHICS with all three numbers (xterm ignores the shorter form).
  EXPECT_LT(q.find("\x1b[?2;1;0S"), q.find("\x1b[?2;4;0S"));
  EXPECT_LT(q.find("\x1b[?2;4;0S"), q.find("\x1b[c"));
  EXPECT_LT(q.find("\x1b]11;?\x1b\\"), q.find("\x1b[c"));
  const size_t push = q.find("\x1b[22;0t"), kitty = q.find("\x1b_G"), pop = q.find("\x1b[23;0t");
  ASSERT_NE(kitty, std::string_view::npos);
  EXPECT_LT(push, kitty);
  EXPECT_LT(kitty, pop);
}

TEST(TerminalQuirks, EveryEntrySaysWhy) {
  for (const auto& q : terminalQuirks()) {
    EXPECT_TRUE(!q.versionPrefix.empty() || !q.deviceAttributes.empty()) << "matches every terminal";
    EXPECT_GT(q.why.size(), 20u) << q.versionPrefix;
  }
}

}  // namespace
}  // namespace qv
