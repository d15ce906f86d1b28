// Exporting days as CSV: the data file's own texts of the values, and the
// round trip through import.
#include "tool/csv_export.h"

#include <gtest/gtest.h>

#include <vector>

#include "tool/csv_import.h"

namespace qv {
namespace {

TEST(CsvExport, TheDataFilesTextsWithoutBlanks) {
  std::vector<DayRow> days(2);
  // The second and sixth values of a row have no column in the export.
  days[0] = DayRow{860105.0f, 0.0f, 250.5f, 245.25f, 249.75f, 0.0f, 812.0f, 596.0f};
  // Seven significant digits are kept: 123456789 becomes 1.234568E+08 and a third .3333333,
  // without a zero before the point.
  days[1] = DayRow{1000103.0f, 0.0f, 0.5f, -3.0f, 123456789.0f, 0.0f, 0.0f, 1.0f / 3.0f};
  EXPECT_EQ(exportCsv(days),
            "date,high,low,close,advances,declines\n"
            "860105,250.5,245.25,249.75,812,596\n"
            "1000103,.5,-3,1.234568E+08,0,.3333333\n");
}

TEST(CsvExport, ImportTakesBackWhatExportWrote) {
  std::vector<DayRow> days(2);
  // A third and 123456789 need more than the seven digits written, so they come back as the floats
  // nearest to the written texts, not as the ones put in.
  days[0] = DayRow{991231.0f, 0.0f, 1.0f / 3.0f, -0.125f, 123456789.0f, 0.0f, 1e-9f, 7.0f};
  days[1] = DayRow{1000103.0f, 0.0f, 2.0f, 1.0f, 1.5f, 0.0f, 0.0f, 0.0f};
  CsvImportOptions century;
  century.century = true;
  const CsvImport back = importCsv(exportCsv(days), century);
  ASSERT_EQ(back.days.size(), 2u);
  EXPECT_EQ(back.days[0].date, 991231.0f);
  EXPECT_EQ(back.days[0].high, 0.3333333f);
  EXPECT_EQ(back.days[0].low, -0.125f);
  EXPECT_EQ(back.days[0].close, 123456800.0f);
  EXPECT_EQ(back.days[0].advances, 1e-9f);
  EXPECT_EQ(back.days[1].date, 1000103.0f);
  // The exported 1000103 is read as 2000-01-03 and stored as 000103, which is 103.
  EXPECT_EQ(importCsv(exportCsv(days), CsvImportOptions{}).days[1].date, 103.0f)
      << "without --century a date of the 2000s is written YYMMDD, whatever form it came in";
}

}  // namespace
}  // namespace qv
