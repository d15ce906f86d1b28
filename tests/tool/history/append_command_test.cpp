// The append command against a data file another program is writing: it
// waits for the lock, and a file still locked when the wait runs out is a
// refusal that names the file and leaves it as it was.
#include <gtest/gtest.h>

#include <string>

#include "platform/files/file_lock.h"
#include "support/temp_dir.h"
#include "tool/history/tool_commands.h"

namespace qv {
namespace {

using namespace std::chrono_literals;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

TEST(AppendCommand, ADataFileStillLockedAfterTheWaitIsRefusedNamingIt) {
  TempDir dir;
  const std::string data = dir.file("DJ.PRN");
  const std::string old = " 870105 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n\x1A";
  writeBytes(data, old);
  writeBytes(dir.file("new.csv"), "date,high,low,close,advances,declines\n1987-01-06,2,2,2,2,2\n");
  AppendRequest r{data, dir.file("new.csv"), "", {}, false};
  r.lockWait = 50ms;
  {
    const FileLock other(data);
    ASSERT_TRUE(other.held());
    try {
      appendCommand(r, {});
      ADD_FAILURE() << "appended under another program's lock";
    } catch (const ToolFailure& e) {
      EXPECT_EQ(std::string(e.what()), data + ": in use by another program (still locked after 50 ms)");
    }
    EXPECT_EQ(readBytes(data), old);
  }
  appendCommand(r, {});
  EXPECT_EQ(readBytes(data), old.substr(0, old.size() - 1) + " 870106 \r\n 2 \r\n 2 \r\n 2 \r\n 2 \r\n 2 \r\n\x1A")
      << "once the lock is given back";
  EXPECT_EQ(dir.entryCount(), 2u) << "no temporary file left behind";
}

}  // namespace
}  // namespace qv
