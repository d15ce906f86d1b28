// The bundled data/DJ.PRN loads whole: 500 days, first and last as in the
// published history it was made from.
#include <gtest/gtest.h>

#include "core/data_file.h"
#include "platform/files/file_services.h"
#include "support/scripted_keys.h"

namespace qv {
namespace {

TEST(SampleDataFile, LoadsAllFiveHundredDays) {
  auto bytes = readWholeFile(std::string(QV_SOURCE_DIR) + "/data/DJ.PRN");
  ASSERT_TRUE(bytes.has_value());
  test::Harness h;
  loadDataFile(h.session, *bytes, {});
  const DayTable& t = h.session.days;
  EXPECT_EQ(t.dayCount, 500);
  EXPECT_EQ(t.fileDayCount, 500);
  // 1986-01-10 and 1987-12-31.
  EXPECT_EQ(t[1].date, 860110.0f);
  EXPECT_EQ(t[1].high, 1530.96f);
  EXPECT_EQ(t[1].low, 1500.57f);
  EXPECT_EQ(t[1].close, 1513.53f);
  EXPECT_EQ(t[1].advances, 800.0f);
  EXPECT_EQ(t[1].declines, 808.0f);
  EXPECT_EQ(t[500].date, 871231.0f);
  EXPECT_EQ(t[500].high, 1951.26f);
  EXPECT_EQ(t[500].low, 1912.63f);
  EXPECT_EQ(t[500].close, 1938.83f);
  EXPECT_EQ(t[500].advances, 804.0f);
  EXPECT_EQ(t[500].declines, 766.0f);
  // Black Monday, 1987-10-19.
  bool found = false;
  for (int row = 1; row <= t.dayCount; ++row) {
    if (t[row].date != 871019.0f) continue;
    found = true;
    EXPECT_EQ(t[row].close, 1738.74f);
    EXPECT_EQ(t[row].advances, 52.0f);
    EXPECT_EQ(t[row].declines, 1973.0f);
  }
  EXPECT_TRUE(found);
  // The file is exactly what the writer gives for its days.
  std::string written;
  for (int row = 1; row <= t.dayCount; ++row) writeDayLines(written, t[row]);
  EXPECT_EQ(written + '\x1A', *bytes);
}

}  // namespace
}  // namespace qv
