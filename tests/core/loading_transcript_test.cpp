// The transcript of a whole run that loads a 40,000-day file - the title
// screen, the running day counter, the days-back question, the menu, choice
// 6 - and of one whose file ends inside day 40,001, byte for byte as the
// program wrote them (tests/core/expected/). However the counter is drawn
// while the file loads, what is seen after it must not change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_menu.h"
#include "platform/presenters/transcript_presenter.h"
#include "support/day_files.h"
#include "support/scripted_keys.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

struct StringSink : ByteSink {
  std::string bytes;
  void write(std::string_view b) override { bytes.append(b); }
};

// Runs the program over `answers` as main does: an error end prints a line
// end, the message and a line end; the end of the run shows the screen once more.
std::string transcriptOf(const std::string& fileBytes, const std::vector<std::string>& answers) {
  test::TempDir dir(/*enter=*/true);
  test::writeBytes("DJ.PRN", fileBytes);
  StringSink sink;
  test::ScriptedKeys keys(answers);
  TranscriptPresenter presenter(sink);
  Screen screen(keys, presenter);
  Console console(screen);
  Session session(console);
  try {
    runProgram(session, MenuHandlers{});
  } catch (const ProgramEnd& end) {
    if (end.reason == EndReason::Error) {
      console.lineEnd();
      console.print(end.message);
      console.lineEnd();
    }
  }
  presenter.finish(screen.model());
  return sink.bytes;
}

std::string expected(const std::string& name) {
  return test::readBytes(std::string(QV_SOURCE_DIR) + "/tests/core/expected/" + name);
}

TEST(LoadingTranscript, FortyThousandDaysThenQuit) {
  EXPECT_EQ(transcriptOf(test::sampleDataFile(40000), {"", "", "6"}), expected("load_40000_days.transcript"));
}

TEST(LoadingTranscript, FortyThousandDaysThenAShortDayEndsWithTheCountReached) {
  const std::string file = test::sampleDayLines(1, 40000) + " 840001 \r\n 5 \r\n\x1A";
  EXPECT_EQ(transcriptOf(file, {"", "", "6"}), expected("load_40000_days_then_short_day.transcript"));
}

}  // namespace
}  // namespace qv
