// A whole session through the menu on a copy of the bundled data file: a
// days-back window, a day added, a day changed, then choice 6. The file
// must end up as the original with exactly those two edits.
#include <gtest/gtest.h>

#include "core/main_menu.h"
#include "maintenance/add_days.h"
#include "maintenance/change_day.h"
#include "support/day_files.h"
#include "support/recording_session.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

TEST(MaintenanceSession, WindowAddChangeQuitOnTheBundledFile) {
  test::TempDir dir(/*enter=*/true);
  const std::string original = test::readBytes(std::string(QV_SOURCE_DIR) + "/data/DJ.PRN");
  test::writeBytes("DJ.PRN", original);
  test::RecordingSession r({"", "100",                                              // start-up
                            "1", "880104", "1950", "1900", "1925", "900", "700", "", "",  // add a day
                            "3", "1", "2000", "1990", "1995", "1000", "600",               // change row 1
                            "6"});
  const MenuHandlers handlers{addDays, changeDay, {}, {}};
  try {
    runProgram(r.session, handlers);
    ADD_FAILURE() << "runProgram returned";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.reason, EndReason::Quit);
  }

  // Row 1 of the window is file day 401; the new day follows day 500.
  test::Harness h;
  loadDataFile(h.session, original, {});
  const DayRow day401 = storedDay(h.session.days[401].date, 2000.0f, 1990.0f, 1995.0f, 1000.0f, 600.0f);
  const DayRow added = storedDay(880104.0f, 1950.0f, 1900.0f, 1925.0f, 900.0f, 700.0f);
  const size_t start = h.session.history.dayStart(400), end = h.session.history.dayEnds[400];
  const std::string expected = original.substr(0, start) + test::dayLines(day401) +
                               original.substr(end, original.size() - 1 - end) + test::dayLines(added) + "\x1A";
  EXPECT_EQ(test::readBytes("DJ.PRN"), expected);
  EXPECT_EQ(r.session.days.dayCount, 101);
  EXPECT_EQ(r.session.days.fileDayCount, 501);
}

}  // namespace
}  // namespace qv
