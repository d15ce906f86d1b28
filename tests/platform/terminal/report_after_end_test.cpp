// reportAfterEnd: the last message, on standard error after the screen is
// gone, never carries a control character to the terminal.
#include <gtest/gtest.h>

#include "platform/terminal/frontend.h"

namespace qv {
namespace {

TEST(ReportAfterEnd, ControlCharactersGoOutAsQuestionMarks) {
  testing::internal::CaptureStderr();
  reportAfterEnd("a\x1b[31mb\x07\t\r\x7f\x01z: \xc3\xa9 done");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "quorvante: a?[31mb?????z: \xc3\xa9 done\n");
}

}  // namespace
}  // namespace qv
