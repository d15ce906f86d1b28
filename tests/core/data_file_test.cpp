// The data file's reader and writer byte for byte, loading into the table,
// histories longer than the table, and the days-back window.
#include "core/data_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "core/answer_parse.h"
#include "core/number_format.h"

#include "support/day_files.h"
#include "support/scripted_keys.h"

namespace qv {
namespace {

using namespace std::string_literals;
using test::sampleDataFile;
using test::sampleDay;
using test::sameStoredFields;

// These numbers have few digits and exact binary fractions, so writing and reading them back loses
// nothing and the tests can compare with ==.
DayRow exampleDay() {
  return storedDay(860105.0f, 250.5f, 245.25f, 249.75f, 812.0f, 596.0f);
}

// Each field is a blank, the digits, a blank, CR and LF. The six numbers take 6+5+6+6+3+3 = 29
// characters and the frames 6 x 4 = 24, which gives the 53 bytes checked below.
const std::string kExampleLines =
    " 860105 \r\n 250.5 \r\n 245.25 \r\n 249.75 \r\n 812 \r\n 596 \r\n";

// Gives the message the load ended with, or an empty string when it ran to its end. The session
// stays with the caller, so the loaded rows can be checked afterwards.
std::string loadEnd(Session& s, std::string_view bytes) {
  try {
    loadDataFile(s, bytes, {});
  } catch (const ProgramEnd& e) {
    return e.message;
  }
  return "";
}

TEST(WriteDayLines, TheExampleDayIs53Bytes) {
  std::string out;
  writeDayLines(out, exampleDay());
  EXPECT_EQ(out, kExampleLines);
  EXPECT_EQ(out.size(), 53u);
  EXPECT_EQ(out.substr(0, 10), std::string("\x20\x38\x36\x30\x31\x30\x35\x20\x0D\x0A"));
  // A minus takes the place of the leading blank, and a zero before the point is not written: -0.5
  // becomes "-.5 ".
  DayRow negative = exampleDay();
  negative.close = -0.5f;
  out.clear();
  writeDayLines(out, negative);
  EXPECT_NE(out.find("\r\n-.5 \r\n"), std::string::npos);
}

// Files that all hold the example day, in the many shapes the reader accepts.
TEST(LoadDataFile, ReadsTheExampleDayInEveryLayout) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The last entry needs the s suffix, since a plain literal converted to a string would stop at
  // its first NUL. Its "\0" stands in a literal of its own so that the digits after it are not
  // taken into the octal escape. NUL and line feed leave no trace: the pieces 86, 01 and 05 read
  // as 860105.
  const Case cases[] = {
      {"with the mark", kExampleLines + "\x1A"},
      {"without the mark", kExampleLines},
      {"block filler after the mark", kExampleLines + "\x1A" + std::string(74, '\x1A') + "junk 1 2 3\r\n"},
      {"six numbers, commas", "860105,250.5,245.25,249.75,812,596\r\n\x1A"},
      {"six numbers, spaces", " 860105  250.5 245.25   249.75 812 596\r\n"},
      {"spaces before commas", "860105 , 250.5 ,245.25, 249.75 ,812,596 \x1A"},
      {"last field at the very end", "860105\r\n250.5\r\n245.25\r\n249.75\r\n812\r\n596"},
      {"bare carriage returns", "860105\r250.5\r245.25\r249.75\r812\r596\r"},
      {"lone line feeds", " 860105 \n 250.5 \n 245.25 \n 249.75 \n 812 \n 596 \n"},
      {"NULs and a lone LF inside fields", "86\0" "01\n05 250.5 245.25 249.75 812 596"s},
  };
  for (const Case& c : cases) {
    test::Harness h;
    ASSERT_EQ(loadEnd(h.session, c.bytes), "") << c.what;
    EXPECT_EQ(h.session.days.dayCount, 1) << c.what;
    EXPECT_EQ(h.session.days.fileDayCount, 1) << c.what;
    EXPECT_TRUE(sameStoredFields(h.session.days[1], exampleDay())) << c.what;
    // The file holds neither value; loading derives them from the stored fields: (250.5 + 245.25)
    // / 2 = 247.875 and 812 + 596 = 1408.
    EXPECT_EQ(h.session.days[1].midPrice, 247.875f) << c.what;
    EXPECT_EQ(h.session.days[1].totalIssues, 1408.0f) << c.what;
  }
}

TEST(LoadDataFile, FieldsThatAreNotNumbersReadAsTheirLeadingNumberOrZero) {
  test::Harness h;
  // Reading stops at the first character that cannot continue the number: "12X" gives 12, "X" has
  // no number and gives 0, "3.5E1junk" gives 3.5 x 10 = 35. "&H1F" is hexadecimal, 16 + 15 = 31.
  ASSERT_EQ(loadEnd(h.session, " 12X \r\n X \r\n 3.5E1junk \r\n -4 \r\n &H1F \r\n 6 \r\n\x1A"), "");
  const DayRow& r = h.session.days[1];
  EXPECT_EQ(r.date, 12.0f);
  EXPECT_EQ(r.high, 0.0f);
  EXPECT_EQ(r.low, 35.0f);
  EXPECT_EQ(r.close, -4.0f);
  EXPECT_EQ(r.advances, 31.0f);
  EXPECT_EQ(r.declines, 6.0f);
}

TEST(LoadDataFile, DataThatEndInsideADayIsInputPastEnd) {
  const std::string fiveNumbers = " 860105 \r\n 250.5 \r\n 245.25 \r\n 249.75 \r\n 812 \r\n\x1A";
  // A file without any day is refused like a cut one, because at least one day is read. The blank
  // line counts as an empty first field of a second day, whose other five are then missing.
  const std::string cases[] = {
      "",
      "\x1A",
      "\x1A" + kExampleLines,  // the data end at the first mark
      fiveNumbers,
      kExampleLines + "\r\n\x1A",  // a blank line after the last day
      kExampleLines + " 860106 \r\n\x1A",
  };
  for (const std::string& bytes : cases) {
    test::Harness h;
    EXPECT_EQ(loadEnd(h.session, bytes), "Input past end") << testing::PrintToString(bytes);
  }
}

// The reader converts the plain decimals it writes itself without the
// general number syntax; both must give the same float for every field.
TEST(ReadDayField, PlainDecimalsReadAsTheGeneralNumberSyntaxReadsThem) {
  std::mt19937 random(19870930);
  // Comparing the bits tells -0 from 0, which == would not. The ASSERT returns from the lambda
  // alone, so the loops below go on after a mismatch.
  auto check = [](const std::string& field) {
    const std::string line = " " + field + " \r\n";
    DataCursor in(line);
    const float got = readDayField(in);
    const float want = parseLeadingNumber(field);
    ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << field;
  };
  for (int k = 0; k < 50000; ++k) {
    std::string field = random() % 4 == 0 ? "-" : "";
    const int length = 1 + static_cast<int>(random() % 11);
    // Ranges from -1 to length. Neither end meets a digit index, so both give a whole number; 0
    // puts the point before the first digit. With length 3 the values are -1 to 3, and only 0, 1
    // and 2 place a point.
    const int point = static_cast<int>(random() % static_cast<unsigned>(length + 2)) - 1;
    for (int d = 0; d < length; ++d) {
      if (d == point) field += '.';
      // For half of the fields the first digit is taken modulo 1, which forces a leading zero.
      field += static_cast<char>('0' + random() % (d == 0 && random() % 2 ? 1 : 10));
    }
    check(field);
    const float written = std::bit_cast<float>(static_cast<uint32_t>(random()));
    // The first and last characters are dropped because check puts its own blanks around the
    // field. Infinities and NaNs are passed over.
    if (std::isfinite(written)) check(formatNumber(written).substr(1, formatNumber(written).size() - 2));
  }
  // Forms the loop above cannot make: no digits at all, a point at the end, two points, more than
  // 11 digits. 16777217 is 2^24 + 1, the first whole number a float cannot hold.
  for (const char* field : {"0", "-0", ".", "-", "-.", "0.", ".0", "9999999", "16777217", "1.5.5", "00000001234567.5"}) check(field);
}

// Whole files read a day at a time (with the shortcut for the form the
// program writes) give what reading them field by field gives, on files
// from the writer and on byte soup made of every kind of separator.
TEST(ReadDataFileDays, ReadsWhatFieldByFieldReadingReads) {
  std::mt19937 random(20261222);
  // The reference reading: six fields in file order make a day, and the position after the sixth
  // is that day's end. The loop tests for the end only after a day, so empty data still ask for a
  // first field.
  auto fieldByField = [](std::string_view bytes) {
    DataFileDays out;
    DataCursor in(bytes);
    do {
      DayRow r;
      for (float* f : {&r.date, &r.high, &r.low, &r.close, &r.advances, &r.declines}) *f = readDayField(in);
      deriveDayFields(r);
      out.days.push_back(r);
      out.dayEnds.push_back(in.pos);
    } while (!in.ended());
    out.endsInsideField = !in.lastFieldTerminated;
    return out;
  };
  // Each reading is folded into one string: the raw bytes of its rows, derived fields included,
  // then the day ends and a sign for endsInsideField. A refused reading leaves its message
  // instead, so both readers must also refuse the same data in the same way.
  auto check = [&](const std::string& bytes) {
    std::string want, got;
    try {
      const DataFileDays w = fieldByField(bytes);
      for (const DayRow& r : w.days) want.append(reinterpret_cast<const char*>(&r), sizeof r);
      want += testing::PrintToString(w.dayEnds) + (w.endsInsideField ? "+" : "-");
    } catch (const ProgramEnd& e) {
      want = e.message;
    }
    try {
      const DataFileDays g = readDataFileDays(bytes);
      for (const DayRow& r : g.days) got.append(reinterpret_cast<const char*>(&r), sizeof r);
      got += testing::PrintToString(g.dayEnds) + (g.endsInsideField ? "+" : "-");
    } catch (const ProgramEnd& e) {
      got = e.message;
    }
    ASSERT_EQ(got, want) << testing::PrintToString(bytes);
  };
  for (const char* field : {"-0", "-.0", "-0.", "0", ".", "-", "-.", "1.5.5", "1234567", "12345678", "-1234.567",
                            "-.1234567", "0000000", "9999999", "12X", "1\n2", "1\0"}) {
    std::string day;
    // One day holds the same field six times, first with the writer's own line end and then with
    // five other separators. The example day after it shows whether the reader is still in step.
    for (const char* separator : {" \r\n", ",", "\r", " ", "  ,", " \n\r\n"}) day += field + std::string(separator);
    check(day + kExampleLines);
  }
  // Repeats set the odds: 40 of the 62 characters are digits and one is the end mark. The index
  // below leaves out the literal's closing NUL; NULs are added separately to a third of the
  // inputs.
  static const char kSoup[] = "0123456789012345678901234567890123456789....----    ,,\r\r\n\nE+X\x1A";
  for (int k = 0; k < 3000; ++k) {
    std::string bytes;
    const int length = static_cast<int>(random() % 200);
    for (int i = 0; i < length; ++i) bytes += kSoup[random() % (sizeof kSoup - 1)];
    if (random() % 3 == 0) bytes += '\0';
    check(bytes);
    std::string written;
    // The bound is drawn anew at each pass, so one to four days are made.
    for (int day = 0; day < 1 + static_cast<int>(random() % 4); ++day) {
      DayRow r;
      for (float* f : {&r.date, &r.high, &r.low, &r.close, &r.advances, &r.declines}) {
        const float decimals[] = {1.0f, 10.0f, 100.0f, 1000.0f};
        // Three kinds of value: any bit pattern; whole numbers from 2^23 up to just below 2^25,
        // around the point where floats stop holding every integer; and decimals with at most
        // three places, between -10000000 and 10000000.
        switch (random() % 3) {
          case 0: *f = std::bit_cast<float>(static_cast<uint32_t>(random())); break;
          case 1: *f = std::bit_cast<float>(0x4B000000u + static_cast<uint32_t>(random() % 0x1000000u)); break;
          default: *f = static_cast<float>(static_cast<int>(random() % 20000001u) - 10000000) / decimals[random() % 4];
        }
      }
      // One infinity or NaN makes the sum non-finite, so a single test covers all six fields. If
      // no day passes, the text stays empty and both readers must still agree on it.
      if (std::isfinite(r.date + r.high + r.low + r.close + r.advances + r.declines)) writeDayLines(written, r);
    }
    check(written);
    // Soup straight after written days tests the change from the regular form to an irregular one
    // within a file.
    check(written + bytes);
  }
}

TEST(LoadDataFile, ReportsTheDaysReadAndKeepsRowsItDoesNotLoad) {
  test::Harness h;
  DayTable& t = h.session.days;
  // Three days fill rows 1 to 3, so marks in rows 0 and 5 show whether the load touches anything
  // outside them.
  t[0] = sampleDay(77);
  t[5] = sampleDay(55);
  std::vector<int> seen;
  loadDataFile(h.session, sampleDataFile(3), [&](int days) { seen.push_back(days); });
  // back() on an empty vector is undefined, so the test has to stop here if nothing was reported.
  // How often progress comes is left open: the counts may not fall, and the last must be 3.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 3);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(t.dayCount, 3);
  EXPECT_TRUE(sameStoredFields(t[3], sampleDay(3)));
  EXPECT_TRUE(sameStoredFields(t[0], sampleDay(77))) << "loading does not clear row 0";
  EXPECT_TRUE(sameStoredFields(t[5], sampleDay(55))) << "rows above the days keep their contents";
}

TEST(LoadDataFile, WrittenDaysReadBackRoundedToSevenDigits) {
  test::Harness h;
  // Three of these have more than seven digits: 1234.5678 comes back as 1234.568, 16777216 as
  // 16777220 and 33.333333 as 33.33333.
  const float values[] = {1234.5678f, 0.001f, -3.25f, 1e12f, 16777216.0f, 33.333333f};
  std::string bytes;
  writeDayLines(bytes, storedDay(values[0], values[1], values[2], values[3], values[4], values[5]));
  loadDataFile(h.session, bytes + "\x1A", {});
  const DayRow& back = h.session.days[1];
  EXPECT_EQ(back.date, 1234.568f);
  EXPECT_EQ(back.high, 0.001f);
  EXPECT_EQ(back.low, -3.25f);
  EXPECT_EQ(back.close, 1e12f);
  EXPECT_EQ(back.advances, 16777220.0f);
  EXPECT_EQ(back.declines, 33.33333f);
  // Written again, the rounded values give the same bytes.
  std::string again;
  writeDayLines(again, back);
  EXPECT_EQ(again, bytes);
}

TEST(LoadDataFile, AHistoryLongerThanTheTableKeepsItsLast500Days) {
  test::Harness h;
  const std::string file = sampleDataFile(600);
  loadDataFile(h.session, file, {});
  const DayTable& t = h.session.days;
  EXPECT_EQ(t.dayCount, 500);
  EXPECT_EQ(t.fileDayCount, 600);
  EXPECT_TRUE(sameStoredFields(t[0], sampleDay(100)));
  EXPECT_TRUE(sameStoredFields(t[1], sampleDay(101)));
  EXPECT_TRUE(sameStoredFields(t[500], sampleDay(600)));
  // Row r holds file day firstTableDay + r: 600 - 500 = 100, so row 1 is day 101 and row 0 the day
  // before the table.
  EXPECT_EQ(h.session.history.firstTableDay, 100u);
  EXPECT_EQ(h.session.history.fileDays(), 600u);
  // The history keeps the data without the end mark, which is the one byte of difference.
  EXPECT_EQ(h.session.history.dataBytes.size() + 1, file.size());

  applyDaysBackWindow(h.session, 100.0f);
  EXPECT_EQ(t.dayCount, 100);
  EXPECT_EQ(t.fileDayCount, 600);
  EXPECT_TRUE(sameStoredFields(t[0], sampleDay(500)));
  EXPECT_TRUE(sameStoredFields(t[1], sampleDay(501)));
  EXPECT_EQ(h.session.history.firstTableDay, 500u);
}

TEST(ApplyDaysBackWindow, KeepsTheLastDaysAndTheDayBefore) {
  test::Harness h;
  loadDataFile(h.session, sampleDataFile(300), {});
  applyDaysBackWindow(h.session, 100.0f);
  const DayTable& t = h.session.days;
  EXPECT_EQ(t.dayCount, 100);
  EXPECT_EQ(t.fileDayCount, 300);
  EXPECT_TRUE(sameStoredFields(t[0], sampleDay(200)));
  for (int row = 1; row <= 100; ++row) ASSERT_TRUE(sameStoredFields(t[row], sampleDay(200 + row))) << row;
  // The window moves days 200 to 300 down to rows 0 to 100 and clears nothing, so row 101 still
  // holds the day loaded there.
  EXPECT_TRUE(sameStoredFields(t[101], sampleDay(101))) << "rows above the window are left alone";
  EXPECT_EQ(h.session.history.firstTableDay, 200u);
}

TEST(ApplyDaysBackWindow, AnswersOutsideTheTableKeepAllDaysAndFractionsRound) {
  struct Case {
    float answer;
    int dayCount;
    int firstDayInRow1;
  };
  // The answer is rounded first: 99.5 gives 100 days, starting at day 300 - 100 + 1 = 201, while
  // 99.4 gives 99 and day 202. 0.4 rounds to 0 and so keeps everything, but 0.5 keeps one day.
  const Case cases[] = {
      {0.0f, 300, 1},    {0.4f, 300, 1},    {-5.0f, 300, 1},  {300.0f, 300, 1}, {301.0f, 300, 1},
      {1e9f, 300, 1},    {99.5f, 100, 201}, {99.4f, 99, 202}, {0.5f, 1, 300},   {299.0f, 299, 2},
  };
  for (const Case& c : cases) {
    test::Harness h;
    loadDataFile(h.session, sampleDataFile(300), {});
    applyDaysBackWindow(h.session, c.answer);
    EXPECT_EQ(h.session.days.dayCount, c.dayCount) << c.answer;
    EXPECT_TRUE(sameStoredFields(h.session.days[1], sampleDay(c.firstDayInRow1))) << c.answer;
    // Row 1 holds file day firstTableDay + 1, hence the 1 taken off; with all days kept it is 0.
    EXPECT_EQ(h.session.history.firstTableDay, static_cast<size_t>(c.firstDayInRow1 - 1)) << c.answer;
  }
}

}  // namespace
}  // namespace qv
