// KeyDecoder: the key forms terminals send, the Esc timeout, split reads,
// UTF-8 to code page 437, bracketed paste, and replies that are no keys.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

using K = Key::Kind;

// The character matters only for Char keys; for other kinds it keeps 0 and is not compared.
struct Expect {
  K kind;
  uint8_t ch = 0;
};

// Feeds `bytes` at t = 0 and reads keys well after the timeout.
std::vector<Key> decodeAll(std::string_view bytes) {
  // The timeout is 50 ms and keys are read at 1000, so a trailing lone Esc or a cut sequence is
  // already settled and decodes without further waiting.
  KeyDecoder d(50);
  d.feed(bytes, 0);
  std::vector<Key> out;
  while (auto k = d.next(1000)) out.push_back(*k);
  return out;
}

void expectKeys(std::string_view bytes, const std::vector<Expect>& want) {
  const auto got = decodeAll(bytes);
  // Stops the helper on a count mismatch, since the loop below indexes both lists by the same
  // position.
  ASSERT_EQ(got.size(), want.size()) << "for input of " << bytes.size() << " bytes";
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].kind, want[i].kind) << "key " << i;
    if (want[i].kind == K::Char) {
      EXPECT_EQ(got[i].ch, want[i].ch) << "key " << i;
    }
  }
}

TEST(KeyDecoder, EditingKeysInTheirCommonForms) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Expect> keys;
  };
  // Cases with an empty list check that an unused sequence is swallowed whole: leaking the tail of
  // an Up arrow would type "[A". Bad UTF-8 costs one '?' for each faulty start and keeps what
  // follows, so 0xC3 before "(" gives '?' and then '('. BEL is written \a before the B because a
  // hex escape would take the B as another digit.
  const std::vector<Case> cases = {
      {"letters", "aZ9 ", {{K::Char, 'a'}, {K::Char, 'Z'}, {K::Char, '9'}, {K::Char, ' '}}},
      {"Enter CR", "\r", {{K::Enter}}},
      {"Enter LF", "\n", {{K::Enter}}},
      {"CR LF is one Enter", "\r\n", {{K::Enter}}},
      {"two CRs are two", "\r\r", {{K::Enter}, {K::Enter}}},
      {"Backspace DEL", "\x7f", {{K::Backspace}}},
      {"Backspace BS", "\x08", {{K::Backspace}}},
      {"Ctrl-C is break", "\x03", {{K::Break}}},
      {"arrows CSI", "\x1b[D\x1b[C", {{K::Left}, {K::Right}}},
      {"arrows SS3", "\x1bOD\x1bOC", {{K::Left}, {K::Right}}},
      {"modified arrow", "\x1b[1;5C", {{K::Right}}},
      {"Home End CSI", "\x1b[H\x1b[F", {{K::Home}, {K::End}}},
      {"Home End SS3", "\x1bOH\x1bOF", {{K::Home}, {K::End}}},
      {"Home End VT220", "\x1b[1~\x1b[4~", {{K::Home}, {K::End}}},
      {"Home End rxvt", "\x1b[7~\x1b[8~", {{K::Home}, {K::End}}},
      {"Delete", "\x1b[3~", {{K::Delete}}},
      {"up and down are no keys here", "\x1b[A\x1b[B\x1bOA", {}},
      {"function keys ignored", "\x1b[15~\x1bOP\x1b[[A", {}},
      {"keypad enter and digits", "\x1bOM\x1bOq", {{K::Enter}, {K::Char, '1'}}},
      {"readline keys", "\x01\x05\x02\x06\x04\x15",
       {{K::Home}, {K::End}, {K::Left}, {K::Right}, {K::Delete}, {K::Escape}}},
      {"tab and other controls are not typed", "\t\x07\x1a", {}},
      {"Esc then a letter (Alt)", "\x1bx", {{K::Escape}, {K::Char, 'x'}}},
      {"Esc Esc", "\x1b\x1b", {{K::Escape}, {K::Escape}}},
      {"replies are skipped", "\x1b[?62;4c\x1b_Gi=31;OK\x1b\\\x1bP>|XTerm(379)\x1b\\\x1b[6;16;8tA", {{K::Char, 'A'}}},
      {"OSC ended by BEL", "\x1b]11;rgb:0000/0000/0000\aB", {{K::Char, 'B'}}},
      {"UTF-8 mapped to code page 437", "\xc3\xa9\xe2\x95\x94\xc2\xbd", {{K::Char, 0x82}, {K::Char, 201}, {K::Char, 0xAB}}},
      {"unmappable UTF-8", "\xe2\x82\xac", {{K::Char, '?'}}},
      {"malformed UTF-8", "\xff\xc3(", {{K::Char, '?'}, {K::Char, '?'}, {K::Char, '('}}},
  };
  for (const auto& c : cases) {
    // Failures are reported at lines inside the helper, so the trace is what tells which table row
    // was being decoded.
    SCOPED_TRACE(c.name);
    expectKeys(c.bytes, c.keys);
  }
}

TEST(KeyDecoder, EscAloneOnlyAfterTheTimeout) {
  KeyDecoder d(50);
  // Fed at 1000 with a 50 ms timeout, the Esc is held through 1049 and released at exactly 1050,
  // the time deadline() gives. Once the key is delivered nothing is pending and the deadline
  // disappears.
  d.feed("\x1b", 1000);
  EXPECT_FALSE(d.next(1000).has_value());
  EXPECT_FALSE(d.next(1049).has_value());
  ASSERT_TRUE(d.deadline().has_value());
  EXPECT_EQ(*d.deadline(), 1050);
  auto k = d.next(1050);
  ASSERT_TRUE(k.has_value());
  EXPECT_EQ(k->kind, K::Escape);
  EXPECT_FALSE(d.deadline().has_value());
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWithinTheTimeout) {
  KeyDecoder d(50);
  d.feed("\x1b", 0);
  EXPECT_FALSE(d.next(30).has_value());
  // Each new byte restarts the wait: "[" at 30 moves the limit to 80, so "D" at 75 still completes
  // the arrow. Counted from the Esc, the time would have run out at 50.
  d.feed("[", 30);
  EXPECT_FALSE(d.next(70).has_value());  // 40 ms after the last byte: still waiting
  d.feed("D", 75);
  auto k = d.next(75);
  ASSERT_TRUE(k.has_value());
  EXPECT_EQ(k->kind, K::Left);
}

TEST(KeyDecoder, LateRestOfASequenceIsTyped) {
  // Esc pressed, then "[D" typed after the timeout: the Esc key and two characters.
  KeyDecoder d(50);
  d.feed("\x1b", 0);
  auto esc = d.next(60);
  ASSERT_TRUE(esc.has_value());
  EXPECT_EQ(esc->kind, K::Escape);
  d.feed("[D", 200);
  // The two calls run from left to right, so a gets the first character and b the second. The Esc
  // was already given out at 60, so these bytes can no longer join it as a Left arrow.
  auto a = d.next(200), b = d.next(200);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->ch, '[');
  EXPECT_EQ(b->ch, 'D');
}

// When the time runs out only the Esc is taken from the held bytes; the rest is decoded afresh as
// plain input, so the P is not lost.
TEST(KeyDecoder, UnfinishedStringAfterEscGivesEscThenTheText) {
  // Esc then 'P' typed quickly looks like a DCS; with nothing more it is Esc and 'P'.
  expectKeys("\x1bP", {{K::Escape}, {K::Char, 'P'}});
}

TEST(KeyDecoder, Utf8SplitAcrossReads) {
  KeyDecoder d(50);
  // The first two bytes of a three-byte character are held, not turned into '?', until the third
  // arrives.
  d.feed("\xe2\x95", 0);
  EXPECT_FALSE(d.next(10).has_value());
  d.feed("\x90", 20);
  auto k = d.next(20);
  ASSERT_TRUE(k.has_value());
  EXPECT_EQ(k->ch, 205);  // U+2550, the double horizontal line
}

TEST(KeyDecoder, BracketedPasteIsTextAndLineEnds) {
  // Between the paste marks only text and line ends count: the arrow, DEL and Ctrl-C are dropped,
  // so pasted data can neither edit the answer nor break the program. The same arrow bytes after
  // the closing mark give Left again, which shows that paste mode has ended.
  expectKeys("\x1b[200~1\x1b[D2\r3\x7f\x03\x1b[201~\x1b[D",
             {{K::Char, '1'}, {K::Char, '2'}, {K::Enter}, {K::Char, '3'}, {K::Left}});
}

}  // namespace
}  // namespace qv
