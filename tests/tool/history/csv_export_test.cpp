// Exporting a data file as CSV: the data file's own texts of the values,
// ISO dates with their centuries, and the round trip data file -> CSV ->
// data file byte for byte over 1900-2099, in both date forms.
#include "tool/history/csv_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/answer_parse.h"
#include "core/data_file.h"
#include "core/number_format.h"
#include "tool/csv/csv_error.h"
#include "tool/csv/csv_import.h"
#include "platform/common/program_end.h"

namespace qv {
namespace {

struct History {
  std::vector<CalendarDate> dates;
  std::string bytes(bool century) const {
    std::vector<DayRow> rows;
    for (size_t i = 0; i < dates.size(); ++i) {
      const float k = static_cast<float>(i % 997);
      rows.push_back(storedDay(dateNumber(dates[i], century), 100.25f + k, 99.5f + k, 100.0f + k, 1.0f / 3.0f + k, k));
    }
    return encodeDataFile(rows);
  }
};

// Every day of first..last for which `keep` holds.
template <typename Keep>
History days(CalendarDate first, CalendarDate last, Keep keep) {
  History h;
  int n = 0;
  for (int y = first.year; y <= last.year; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= 31; ++d) {
        const std::optional<CalendarDate> c = realDate(y, m, d);
        if (!c || *c < first || last < *c) continue;
        if (keep(*c, n++)) h.dates.push_back(*c);
      }
  return h;
}

bool nearTurn(const CalendarDate& d, int year) {
  return (d.year == year - 1 && d.month == 12 && d.day >= 28) || (d.year == year && d.month == 1 && d.day <= 4);
}

void expectSameOutput(const HistoryOutput& a, const HistoryOutput& b, const std::string& what) {
  EXPECT_EQ(a.bytes, b.bytes) << what;
  EXPECT_EQ(a.days, b.days) << what;
  EXPECT_EQ(a.first, b.first) << what;
  EXPECT_EQ(a.last, b.last) << what;
  EXPECT_EQ(a.notes, b.notes) << what;
  EXPECT_EQ(a.warnings, b.warnings) << what;
}

TEST(CsvExport, DataFileToCsvToDataFileByteForByte) {
  // 1900 to 2099: every eleventh day, and every day around 1968/1969 and 1999/2000.
  const History all = days({1900, 1, 1}, {2099, 12, 31}, [](const CalendarDate& d, int n) {
    return n % 11 == 0 || nearTurn(d, 1969) || nearTurn(d, 2000) || (d.month == 2 && d.day == 29);
  });
  struct Case {
    const char* what;
    History history;
    bool in2000s = false;
  };
  const Case cases[] = {
      {"1900-2099", all},
      {"1968-12-30 .. 1969-01-02", days({1968, 12, 30}, {1969, 1, 2}, [](auto&, int) { return true; })},
      {"1950-1968 only", days({1950, 1, 3}, {1968, 12, 31}, [](auto&, int n) { return n % 5 == 0; })},
      {"1999-12-30 .. 2000-01-04", days({1999, 12, 30}, {2000, 1, 4}, [](auto&, int) { return true; })},
      {"2001-2010, told to be the 2000s", days({2001, 1, 2}, {2010, 12, 31}, [](auto&, int n) { return n % 3 == 0; }), true},
      {"a hole of 98 years across the turn", History{{{1902, 5, 14}, {2000, 10, 31}}}},
  };
  for (const Case& c : cases) {
    for (bool century : {false, true}) {
      const std::string what = std::string(c.what) + (century ? ", CYYMMDD" : ", YYMMDD");
      const std::string file = c.history.bytes(century);
      const HistoryDays h = readHistory(file, c.in2000s);
      const HistoryOutput csv = exportCsv(h, {});
      ASSERT_EQ(csv.days, c.history.dates.size()) << what;
      // The file's own texts copied give the same CSV and messages.
      const std::optional<HistoryOutput> copied = exportDatedFile(file, c.in2000s, {});
      ASSERT_TRUE(copied) << what;
      expectSameOutput(*copied, csv, what);
      // Every date is the real one.
      const std::string_view text = csv.bytes;
      const std::string firstLine(text.substr(text.find('\n') + 1, 10));
      EXPECT_EQ(firstLine, isoText(c.history.dates.front())) << what;
      EXPECT_EQ(csv.last, c.history.dates.back()) << what;
      CsvImportOptions o;
      o.century = century;
      o.in2000s = c.in2000s;
      std::vector<DayRow> rows;
      for (const ImportedDay& d : importCsv(csv.bytes, o).days) rows.push_back(d.row);
      EXPECT_EQ(encodeDataFile(rows), file) << what;
    }
  }
}

TEST(CsvExport, TheDataFilesTextsWithoutBlanks) {
  std::vector<DayRow> rows = {storedDay(860105.0f, 250.5f, 245.25f, 249.75f, 812.0f, 596.0f),
                              storedDay(1000103.0f, 0.5f, -3.0f, 123456789.0f, 0.0f, 1.0f / 3.0f)};
  const std::string file = encodeDataFile(rows);
  EXPECT_EQ(exportCsv(readHistory(file, false), {}).bytes,
            "date,high,low,close,advances,declines\n"
            "1986-01-05,250.5,245.25,249.75,812,596\n"
            "2000-01-03,.5,-3,1.234568E+08,0,.3333333\n");
}

// The line written in place must be the general way's texts (snprintf,
// valueText) for every date of 1900-2099 and for values of every kind:
// random bit patterns, prices, counts, the extremes; and stay in its room.
// YYYY-MM-DD by the general formatter, which the quick date text shares nothing with.
std::string generalDate(const CalendarDate& d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

TEST(CsvExport, LinesInPlaceAreTheGeneralTexts) {
  std::mt19937 rng(20270104);
  std::uniform_int_distribution<uint32_t> bits;
  std::uniform_real_distribution<float> prices(0.01f, 1e7f);
  auto anyValue = [&](int k) {
    switch (k % 4) {
      case 0: return std::bit_cast<float>(bits(rng));
      case 1: return prices(rng);
      case 2: return static_cast<float>(bits(rng) % 10000000) / 100.0f;
      default: return -static_cast<float>(bits(rng) % 100000000);
    }
  };
  const History all = days({1900, 1, 1}, {2099, 12, 31}, [](const CalendarDate&, int) { return true; });
  std::vector<char> room(kCsvLineRoom);
  int k = 0;
  for (size_t i = 0; i <= all.dates.size(); ++i) {
    const std::optional<CalendarDate> date = i < all.dates.size() ? std::optional(all.dates[i]) : std::nullopt;
    const DayRow r = storedDay(anyValue(k), anyValue(k + 1), anyValue(k + 2), anyValue(k + 3), anyValue(k + 4),
                               i % 2 == 0 ? std::numeric_limits<float>::max() : -1e-45f);
    ++k;
    std::string general = date ? generalDate(*date) : valueText(r.date);
    for (float v : {r.high, r.low, r.close, r.advances, r.declines}) general += "," + valueText(v);
    general += "\n";
    const size_t n = writeCsvLineInto(room.data(), date, r);
    ASSERT_LE(n, kCsvLineMax);
    ASSERT_EQ(std::string(room.data(), n), general) << i;
  }
}

TEST(CsvExport, ADateNumberThatIsNoDateIsWrittenAsItIsAndWarnedOf) {
  std::vector<DayRow> rows = {storedDay(860110.0f, 3, 1, 2, 5, 6), storedDay(861332.0f, 3, 1, 2, 5, 6),
                              storedDay(860113.0f, 3, 1, 2, 5, 6)};
  const std::string file = encodeDataFile(rows);
  const HistoryOutput csv = exportCsv(readHistory(file, false), {});
  EXPECT_NE(csv.bytes.view().find("\n861332,3,1,2,5,6\n"), std::string::npos) << csv.bytes;
  ASSERT_EQ(csv.warnings.size(), 1u);
  EXPECT_EQ(csv.warnings[0], "day 2: 861332 is no date of 1900-2099; it is written as it is");
  EXPECT_THROW(exportCsv(readHistory(file, false), {CalendarDate{1986, 1, 1}, std::nullopt}), CsvError)
      << "a stretch cannot place it";
}

TEST(CsvExport, DatesThatFallBackWhereTheCenturyIsKnownAreWarnedOf) {
  // A CYYMMDD file with a day of 2001 typed as YYMMDD: placed in 1901.
  const std::vector<DayRow> rows = {storedDay(1010103.0f, 3, 1, 2, 5, 6), storedDay(10104.0f, 3, 1, 2, 5, 6)};
  const std::string file = encodeDataFile(rows);
  const HistoryOutput csv = exportCsv(readHistory(file, false), {});
  ASSERT_EQ(csv.warnings.size(), 1u);
  EXPECT_EQ(csv.warnings[0], "the dates do not rise at day 2 (1901-01-04); they are written in the file's order");
}

TEST(CsvExport, DatesPlacedFromTheFileAreTheGeneralWaysDates) {
  // Each placement the copying export tells apart: centuries known or
  // inferred, a turn, falls, and 000229, no date in 1900 but one in 2000.
  struct Case {
    const char* what;
    std::vector<float> numbers;
  };
  const Case cases[] = {
      {"CYYMMDD throughout", {991230, 991231, 1000103, 1000104}},
      {"CYYMMDD with a fall", {1010103, 10104, 1010105}},
      {"a turn", {991230, 991231, 103, 104}},
      {"a turn, then 000229", {991231, 103, 228, 229, 301}},
      {"000229 before the turn", {228, 229, 301, 991231, 103}},
      {"000229 among CYYMMDD", {1000228, 229, 1000301}},
      {"a doubtful turn", {860110, 860113, 850101}},
      {"falling back twice", {860110, 991231, 103, 860114}},
      {"a fall among six-digit dates across centuries", {991231, 1000103, 960101}},
      {"all of one century, from 1969", {690102, 690103, 991231}},
      {"all of one century, before 1969", {680102, 690103}},
      {"one day", {229}},
      {"the same day twice", {1000103, 1000103}},
  };
  for (const Case& c : cases) {
    std::vector<DayRow> rows;
    for (float n : c.numbers) rows.push_back(storedDay(n, 3.5f, 1, 2, 5, 6));
    const std::string file = encodeDataFile(rows);
    for (bool in2000s : {false, true}) {
      const std::string what = std::string(c.what) + (in2000s ? ", --in-2000s" : "");
      const HistoryOutput general = exportCsv(readHistory(file, in2000s), {});
      // Copied exactly where every day has its date.
      const bool allPlaced = std::none_of(general.warnings.begin(), general.warnings.end(), [](const std::string& w) {
        return w.find("is no date") != std::string::npos;
      });
      const std::optional<HistoryOutput> dated = exportDatedFile(file, in2000s, {});
      EXPECT_EQ(dated.has_value(), allPlaced) << what;
      if (dated) expectSameOutput(*dated, general, what);
      expectSameOutput(exportDataFile(file, in2000s, {}), general, what);
    }
  }
}

TEST(CsvExport, StretchesAsCsvAndAsADataFile) {
  const History h = days({1987, 10, 1}, {1987, 11, 30}, [](const CalendarDate& d, int) { return d.day % 2 == 1; });
  const std::string file = h.bytes(false);
  const HistoryDays read = readHistory(file, false);
  const DayStretch october{CalendarDate{1987, 10, 2}, CalendarDate{1987, 10, 31}};
  const HistoryOutput csv = exportCsv(read, october);
  const std::optional<HistoryOutput> copied = exportDatedFile(file, false, october);
  ASSERT_TRUE(copied);
  expectSameOutput(*copied, csv, "october");
  EXPECT_EQ(csv.days, 15u);
  EXPECT_EQ(csv.first, (CalendarDate{1987, 10, 3}));
  EXPECT_EQ(csv.last, (CalendarDate{1987, 10, 31}));
  const HistoryOutput slice = sliceDataFile(read, october);
  EXPECT_EQ(slice.days, 15u);
  // The days keep their bytes: the slice is a piece of the file, then the mark.
  EXPECT_NE(file.find(slice.bytes.view().substr(0, slice.bytes.size() - 1)), std::string::npos);
  EXPECT_EQ(slice.bytes.view().back(), '\x1A');
  EXPECT_EQ(readDataFileDays(slice.bytes).days.front().date, 871003.0f);
  for (bool copying : {false, true}) {
    try {
      const DayStretch after{CalendarDate{1988, 1, 1}, std::nullopt};
      if (copying) exportDatedFile(file, false, after);
      else exportCsv(read, after);
      ADD_FAILURE() << "an empty stretch was written";
    } catch (const CsvError& e) {
      EXPECT_NE(std::string(e.what()).find("no day from 1988-01-01 on: the file runs from 1987-10-01 to 1987-11-29"),
                std::string::npos)
          << e.what();
    }
  }
}

// A data file of days 860101, 860102, ... whose value fields are these texts.
std::string fileOfTexts(const std::vector<std::string>& texts) {
  std::string file;
  for (size_t i = 0; i < texts.size(); i += 5) {
    file += " " + std::to_string(860101 + i / 5 % 28) + " \r\n";
    for (size_t k = i; k < i + 5; ++k) file += " " + texts[k < texts.size() ? k : 0] + " \r\n";
  }
  return file + kEndOfDataMark;
}

// The copied texts must be the general way's (the general number syntax,
// then formatNumber's text made from a printf digit string), and so must
// the texts of the fields read the general way: decimals of every length
// and place of the point, the whole of the ranges where a float's step
// comes nearest a unit of the seventh digit (8192-8400 in thousandths, and
// below .001, where it passes one) or is one (whole numbers from 8388608
// on), and formatNumber's texts of any float.
TEST(CsvExport, CopiedTextsAreTheGeneralWaysTexts) {
  // whole (at most seven digits) / 10^decimals as this program writes it; empty where that takes more than eight characters.
  auto written = [](uint32_t whole, int decimals, bool negative) {
    std::string digits = std::to_string(whole);
    if (decimals > 0) {
      if (digits.size() <= static_cast<size_t>(decimals)) digits.insert(0, static_cast<size_t>(decimals) - digits.size() + 1, '0');
      digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
      while (digits.back() == '0') digits.pop_back();
      if (digits.back() == '.') digits.pop_back();
      if (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
    }
    if (digits.size() > 8) return std::string();
    return (negative && digits != "0" ? "-" : "") + digits;
  };
  std::vector<std::string> texts;
  for (uint32_t k = 8192000; k < 8400000; ++k) texts.push_back(written(k, 3, false));
  for (uint32_t k = 8388608; k <= 9999999; k += 7) texts.push_back(written(k, 0, k % 2 == 0));
  for (uint32_t k = 9000; k < 20000; ++k) texts.push_back(written(k, 7, k % 3 == 0));
  std::mt19937 rng(20270105);
  std::uniform_int_distribution<uint32_t> bits;
  for (int n = 0; n < 200000; ++n) {
    const int length = 1 + static_cast<int>(rng() % 7);
    std::uniform_int_distribution<uint32_t> whole(0, static_cast<uint32_t>(std::pow(10.0, length)) - 1);
    const std::string t = written(whole(rng), static_cast<int>(rng() % 8), rng() % 4 == 0);
    if (!t.empty()) texts.push_back(t);
    if (n % 10 == 0) texts.push_back(valueText(std::bit_cast<float>(bits(rng))));
  }
  const std::string file = fileOfTexts(texts);
  const std::optional<HistoryOutput> copied = exportDatedFile(file, false, {});
  ASSERT_TRUE(copied);
  std::string_view csv = copied->bytes;
  csv.remove_prefix(csv.find('\n') + 1);
  for (size_t i = 0; i < texts.size(); i += 5) {
    const std::string_view line = csv.substr(0, csv.find('\n'));
    csv.remove_prefix(line.size() + 1);
    std::string general = generalDate(CalendarDate{1986, 1, 1 + static_cast<int>(i / 5 % 28)});
    for (size_t k = i; k < i + 5; ++k) {
      const std::string t = formatNumberByDecimal(parseLeadingNumber(texts[k < texts.size() ? k : 0]));
      general += "," + t.substr(t.find_first_not_of(' '), t.find_last_not_of(' ') - t.find_first_not_of(' ') + 1);
    }
    ASSERT_EQ(line, general) << "day " << i / 5 + 1;
  }
  expectSameOutput(*copied, exportCsv(readHistory(file, false), {}), "generated texts");
}

// Fields in any other form the reader takes are read the general way, with
// the same days, texts and end; a day without a date leaves the whole file
// to the general way.
TEST(CsvExport, FieldsInOtherFormsAreReadTheGeneralWay) {
  const std::string day = " 860110 \r\n 3 \r\n 1 \r\n 2 \r\n 5 \r\n 6 \r\n";
  auto with = [&](const std::string& date, const std::string& field) {
    return day + date + "\r\n" + field + "\r\n 1 \r\n 2 \r\n 5 \r\n 6 \r\n" + day + kEndOfDataMark;
  };
  const std::string others[] = {
      with(" 860113 ", " 0.5 "),   with(" 860113 ", " 1002.750 "), with(" 860113 ", " 00 "),
      with(" 860113 ", " -0 "),    with(" 860113 ", " 12. "),      with(" 860113 ", " -.0 "),
      with(" 860113 ", " 12345678 "), with(" 860113 ", " 1E+08 "), with(" 860113 ", " 2.5"),
      with(" 860113 ", "2.5 "),    with(" 860113 ", " 2.5  "),     with(" 860113 ", " 1.2.3 "),
      with(" 860113 ", " 7 \n"),   with(" 860113 ", std::string(" 1\0" "5 ", 5)),
      with(" 860113.0 ", " 7 "),   with("860113", " 7 "),          with(" 0860113 ", " 7 "),
      with(" 860113 ", " .0009999 "), with(" 860113 ", " -.000987 "),
  };
  for (const std::string& file : others) {
    const std::optional<HistoryOutput> dated = exportDatedFile(file, false, {});
    ASSERT_TRUE(dated) << file;
    expectSameOutput(*dated, exportCsv(readHistory(file, false), {}), file);
  }
  const std::string undated = with(" 861332 ", " 7 ");
  EXPECT_FALSE(exportDatedFile(undated, false, {}));
  expectSameOutput(exportDataFile(undated, false, {}), exportCsv(readHistory(undated, false), {}), undated);
  for (const std::string& cut : {day + " 860113 \r\n 3 \r\n" + kEndOfDataMark, day + "\n" + kEndOfDataMark}) {
    EXPECT_THROW(exportDatedFile(cut, false, {}), ProgramEnd);
    EXPECT_THROW(readHistory(cut, false), ProgramEnd);
  }
  EXPECT_FALSE(exportDatedFile(std::string(1, kEndOfDataMark), false, {}));
}

}  // namespace
}  // namespace qv
