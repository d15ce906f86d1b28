// LineKeySource: lines to keys, CR LF, a last line without its end, UTF-8,
// and the end of input that ends the program every time it is reached.
#include "platform/terminal/line_key_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/common/program_end.h"

namespace qv {
namespace {

std::string typed(LineKeySource& s, int& enters) {
  std::string out;
  enters = 0;
  try {
    for (;;) {
      const Key k = s.nextKey();
      if (k.kind == Key::Kind::Enter) {
        ++enters;
        out += '|';
      } else {
        EXPECT_EQ(k.kind, Key::Kind::Char);
        out += static_cast<char>(k.ch);
      }
    }
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.reason, EndReason::EndOfInput);
  }
  return out;
}

struct Pipe {
  int fds[2];
  Pipe(const std::string& content) {
    EXPECT_EQ(::pipe(fds), 0);
    EXPECT_EQ(::write(fds[1], content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::close(fds[1]);
  }
  ~Pipe() { ::close(fds[0]); }
};

TEST(LineKeySource, LinesBecomeCharactersAndEnter) {
  Pipe p("DJ.PRN\r\n\n 12 \t3\nlast \xe2\x95\x94\x01");
  LineKeySource s(p.fds[0]);
  int enters = 0;
  EXPECT_EQ(typed(s, enters), "DJ.PRN|| 12 \t3|last \xc9|");
  EXPECT_EQ(enters, 4);
}

TEST(LineKeySource, EndOfInputEndsEveryTimeItIsReached) {
  Pipe p("");
  LineKeySource s(p.fds[0]);
  for (int i = 0; i < 3; ++i) EXPECT_THROW(s.nextKey(), ProgramEnd);
}

}  // namespace
}  // namespace qv
