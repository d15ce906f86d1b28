// Loading converts only the days that reach the table and finds the other
// days' ends by stepping over written lines; everything it leaves behind -
// the table, the counters, the file history, the progress calls and the
// errors - must be what reading every field of the file gives.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data_file.h"
#include "core/day_ends.h"
#include "core/number_format.h"

#include "support/scripted_keys.h"

namespace qv {
namespace {

using namespace std::string_literals;
using test::Harness;

// What the progress reports say: rising day counts up to the last one
// (which days between are reported depends on how they were found).
std::string reported(const std::vector<int>& progress) {
  for (size_t i = 1; i < progress.size(); ++i)
    if (progress[i] <= progress[i - 1]) return "not rising: " + testing::PrintToString(progress);
  return progress.empty() ? "none" : "up to " + std::to_string(progress.back());
}

// Everything a load leaves that can be seen, as one comparable text.
std::string observed(const Session& s, const std::vector<int>& progress, const std::string& error) {
  std::string out = error + "|";
  for (const DayRow& r : s.days.rows) out.append(reinterpret_cast<const char*>(&r), sizeof r);
  out += "|" + std::to_string(s.days.dayCount) + " " + std::to_string(s.days.fileDayCount) + " " +
         std::to_string(s.history.firstTableDay) + (s.history.endsInsideField ? "+" : "-") + "|" +
         s.history.dataBytes + "|" + std::to_string(s.history.firstListedDay) + " " +
         testing::PrintToString(s.history.dayEnds) + "|" + reported(progress);
  return out;
}

// Rows and counters that a load must overwrite or leave alone, visibly.
void fillBeforeLoad(Session& s) {
  for (int row = 0; row < kTableRows; ++row) {
    DayRow r;
    r.date = -1.5f * static_cast<float>(row + 1);
    r.close = 0.25f * static_cast<float>(row);
    s.days[row] = r;
  }
  s.days.dayCount = 7;
  s.days.fileDayCount = 9;
  s.history = FileHistory{};
  s.history.dataBytes = "old";
}

// Loading as it was done before: every day of the file read and converted,
// then the last 500 kept in the table with row 0 the day before them; the
// history lists where the last 502 days end (from the day before row 0).
std::string loadReadingEveryField(Harness& h, const std::string& bytes) {
  Session& s = h.session;
  fillBeforeLoad(s);
  std::vector<int> seen;
  try {
    DataFileDays file = readDataFileDays(bytes, [&](int day) { seen.push_back(day); });
    const size_t kept = std::min(file.days.size(), static_cast<size_t>(kMaxDays));
    const size_t first = file.days.size() - kept;
    for (size_t i = 0; i < kept; ++i) s.days[static_cast<int>(i) + 1] = file.days[first + i];
    if (first > 0) s.days[0] = file.days[first - 1];
    s.days.dayCount = static_cast<int>(kept);
    s.days.fileDayCount = static_cast<int>(file.days.size());
    s.history.dataBytes = bytes.substr(0, file.dayEnds.back());
    const size_t listed = std::min(file.days.size(), static_cast<size_t>(kMaxDays) + 2);
    s.history.firstListedDay = file.days.size() - listed;
    s.history.dayEnds.assign(file.dayEnds.end() - static_cast<std::ptrdiff_t>(listed), file.dayEnds.end());
    s.history.firstTableDay = first;
    s.history.endsInsideField = file.endsInsideField;
  } catch (const ProgramEnd& e) {
    return observed(s, seen, e.message);
  }
  return observed(s, seen, "");
}

std::string loadNow(Harness& h, const std::string& bytes, bool moveBytes, bool reporting) {
  Session& s = h.session;
  fillBeforeLoad(s);
  std::vector<int> seen;
  const LoadProgress progress = [&](int day) { seen.push_back(day); };
  try {
    if (moveBytes)
      loadDataFile(s, std::string(bytes), reporting ? progress : LoadProgress{});
    else
      loadDataFile(s, std::string_view(bytes), reporting ? progress : LoadProgress{});
  } catch (const ProgramEnd& e) {
    return observed(s, seen, e.message);
  }
  return observed(s, seen, "");
}

// Day ends from each way of checking bytes this processor has.
std::vector<ByteScan> scansHere() {
  std::vector<ByteScan> scans{ByteScan::Widest, ByteScan::Bytes};
#if defined(__x86_64__) || defined(__i386__)
  scans.push_back(ByteScan::Sse2);
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) scans.push_back(ByteScan::Avx2);
#endif
  return scans;
}

// The ends of the last `listLast` days and how many there are.
std::string endsFound(const std::string& bytes, ByteScan scan, size_t listLast) {
  std::vector<int> seen;
  try {
    const DayEnds e = findDayEnds(bytes, [&](int day) { seen.push_back(day); }, listLast, scan);
    return std::to_string(e.dayCount) + " from " + std::to_string(e.firstListed) + testing::PrintToString(e.ends) +
           (e.endsInsideField ? "+" : "-") + std::to_string(e.dataSize) + reported(seen);
  } catch (const ProgramEnd& e) {
    return e.message + reported(seen);
  }
}

// Each day's first field read with the count, or the failure.
std::string datesFound(const std::string& bytes, ByteScan scan) {
  try {
    std::vector<float> dates;
    const DayEnds e = findDayEndsAndDates(bytes, dates, 2, scan);
    return std::to_string(e.dayCount) + testing::PrintToString(dates);
  } catch (const ProgramEnd& e) {
    return e.message;
  }
}

std::string replaced(std::string s, const std::string& what, const std::string& by) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + by.size())) s.replace(at, what.size(), by);
  return s;
}

// How the dates go as found with the count: "rises FIRST LAST", "not
// known to rise", or the failure.
std::string riseFound(const std::string& bytes, ByteScan scan) {
  try {
    DateRise rise;
    const DayEnds e = findDayEndsAndDateRise(bytes, rise, 2, scan);
    return std::to_string(e.dayCount) +
           (rise.rises ? " rises " + testing::PrintToString(rise.first) + " " + testing::PrintToString(rise.last)
                       : " not known to rise");
  } catch (const ProgramEnd& e) {
    return e.message;
  }
}

// riseFound as reading every field finds it, and whether the dates do rise.
std::string riseReadingEveryField(const std::string& bytes, bool* rises = nullptr) {
  try {
    const DataFileDays f = readDataFileDays(bytes);
    bool up = !f.days.empty();
    for (size_t i = 1; i < f.days.size(); ++i)
      up = up && f.days[i].date >= f.days[i - 1].date && f.days[i].date < 1000000.0f;
    if (rises != nullptr) *rises = up;
    if (!up) return std::to_string(f.days.size()) + " not known to rise";
    return std::to_string(f.days.size()) + " rises " + testing::PrintToString(f.days.front().date) + " " +
           testing::PrintToString(f.days.back().date);
  } catch (const ProgramEnd& e) {
    return e.message;
  }
}

std::string datesReadingEveryField(const std::string& bytes) {
  try {
    const DataFileDays f = readDataFileDays(bytes);
    std::vector<float> dates;
    for (const DayRow& d : f.days) dates.push_back(d.date);
    return std::to_string(f.days.size()) + testing::PrintToString(dates);
  } catch (const ProgramEnd& e) {
    return e.message;
  }
}

std::string endsReadingEveryField(const std::string& bytes, size_t listLast) {
  std::vector<int> seen;
  try {
    const DataFileDays f = readDataFileDays(bytes, [&](int day) { seen.push_back(day); });
    const size_t listed = std::min(f.dayEnds.size(), listLast);
    const std::vector<size_t> last(f.dayEnds.end() - static_cast<std::ptrdiff_t>(listed), f.dayEnds.end());
    return std::to_string(f.days.size()) + " from " + std::to_string(f.days.size() - listed) +
           testing::PrintToString(last) + (f.endsInsideField ? "+" : "-") +
           std::to_string(DataCursor(bytes).data.size()) + reported(seen);
  } catch (const ProgramEnd& e) {
    return e.message + reported(seen);
  }
}

// Days whose written lines use every form the writer has: negative,
// fractions, whole numbers of seven digits, and the exponent form.
std::string writtenDays(std::mt19937& random, int count) {
  std::vector<DayRow> days(static_cast<size_t>(count));
  const float scales[] = {1.0f, 0.001f, 1000.0f, 1e-12f, 1e15f, -3.0f, 0.0f};
  for (DayRow& r : days) {
    for (float* f : {&r.date, &r.high, &r.low, &r.close, &r.advances, &r.declines}) {
      const float base = static_cast<float>(random() % 9999999) / static_cast<float>(1 + random() % 1000);
      *f = base * scales[random() % 7];
    }
    deriveDayFields(r);
  }
  std::string bytes = encodeDataFile(days);
  bytes.pop_back();  // callers choose how the data end
  return bytes;
}

// Histories whose dates rise as this program writes them are known to
// rise, each way of checking bytes; a fall anywhere, or a date of seven
// digits, is seen wherever it lies: in a run of lines, at the first or last
// day, or among days read the general way.
TEST(LoadDataFile, TellsRisingDatesAsReadingEveryField) {
  auto history = [](int count, std::vector<std::pair<int, float>> changed = {}, int first = 900101) {
    std::vector<DayRow> days;
    for (int i = 0; i < count; ++i) {
      const float number = static_cast<float>(first + i / 28 * 100 + i % 28);  // YYMMDD, rising (a date or not)
      days.push_back(storedDay(number, 1002.75f, 998.5f, 1000.25f, 600, 1300));
    }
    for (const auto& [at, date] : changed) days[static_cast<size_t>(at)].date = date;
    return encodeDataFile(days);
  };
  auto dateOf = [](int i) { return static_cast<float>(900101 + i / 28 * 100 + i % 28); };
  auto commaDays = [](int fallAt) {  // a day a line, read the general way
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += std::to_string(i == fallAt ? 5 : 100 + i) + ",1,2,3,4,5\r\n";
    return bytes + "\x1A";
  };
  // The shortest written days, three to a block: dates rise by one.
  std::string shortDays;
  for (int i = 0; i < 2000; ++i) shortDays += " " + std::to_string(100 + i) + " \r\n 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n";
  const std::string rising = history(3000);
  struct Case {
    const char* what;
    std::string bytes;
    bool rises;
  };
  std::vector<Case> cases = {
      {"rising", rising, true},
      {"rising, lines ended by line feeds alone", replaced(rising, "\r\n", "\n"), true},
      {"rising, no end-of-data mark", rising.substr(0, rising.size() - 1), true},
      {"rising, the last line without its line end", rising.substr(0, rising.size() - 3), true},
      {"rising, a date twice", history(3000, {{1500, dateOf(1499)}}), true},
      {"rising, the shortest days", shortDays + "\x1A", true},
      {"rising, one day", history(1), true},
      {"a date of seven digits last", history(3000, {{2999, 1990101.0f}}), false},
      {"a date of seven digits first", history(3000, {{0, 1900101.0f}}), false},
      {"falling at the last day", history(3000, {{2999, 900101.0f}}), false},
      {"falling at the second day", history(3000, {{1, 1.0f}}), false},
      {"the first day above the next", history(3000, {{0, 990101.0f}}), false},
      {"falling short and rising again", history(3000, {{1234, 900101.0f}}), false},
      {"falling by one", history(3000, {{2000, dateOf(1998)}}), false},
      {"falling in the shortest days", replaced(shortDays, " 1500 ", " 1498 ") + "\x1A", false},
      {"rising, days read the general way", commaDays(-1), true},
      {"falling where days are read the general way", commaDays(1700), false},
      {"falling where days read the general way follow a run", rising.substr(0, rising.size() - 1) + commaDays(-1), false},
  };
  // Lines whose digits rise but whose values do not: each a fall or a date
  // of seven digits.
  // (99927, 012345, 100001: six digits after five, and then six again.)
  cases.push_back({"a leading zero", replaced(history(3000, {}, 90101), " 99928 ", " 012345 "), false});
  cases.push_back({"an exponent", replaced(rising, " 910102 ", " 910102E-3 "), false});
  cases.push_back({"seven digits without a blank first", replaced(rising, " 910102 ", "1910102 "), false});
  cases.push_back({"seven digits", replaced(rising, " 910102 ", " 1910102 "), false});
  cases.push_back({"no digits", replaced(rising, " 910102 ", " x "), false});
  for (const int at : {1, 700, 2999}) {
    const std::string line = " " + std::to_string(static_cast<int>(dateOf(at))) + " ";
    cases.push_back({"a date of one field more", replaced(rising, line + "\r\n", line + "\r\n 7 \r\n"), false});
  }
  for (const Case& c : cases) {
    bool rises = false;
    const std::string want = riseReadingEveryField(c.bytes, &rises);
    ASSERT_EQ(rises, c.rises) << c.what;  // the case is what it says
    for (ByteScan scan : scansHere()) EXPECT_EQ(riseFound(c.bytes, scan), want) << c.what << ", scan " << static_cast<int>(scan);
  }
}

TEST(LoadDataFile, EqualsReadingEveryField) {
  std::mt19937 random(20261222);
  Harness h;
  const std::vector<ByteScan> scans = scansHere();
  int compared = 0;
  auto check = [&](const std::string& bytes) {
    ++compared;
    const std::string want = loadReadingEveryField(h, bytes);
    for (bool moveBytes : {false, true})
      for (bool reporting : {true, false}) {
        std::string got = loadNow(h, bytes, moveBytes, reporting);
        if (!reporting) got = got.substr(0, got.rfind('|')) + "|" + want.substr(want.rfind('|') + 1);
        ASSERT_EQ(got, want) << testing::PrintToString(bytes.substr(0, 400)) << " size " << bytes.size();
      }
    // All ends, and the last few: listing them takes the scan up again
    // from a point inside the file.
    // The dates read with the count, a word at a time where written.
    const std::string wantDates = datesReadingEveryField(bytes);
    for (ByteScan scan : scans)
      ASSERT_EQ(datesFound(bytes, scan), wantDates) << static_cast<int>(scan) << testing::PrintToString(bytes.substr(0, 400));
    // How they go, where found: never a rise where they fall. (A rise
    // written otherwise than this program writes dates may go unknown.)
    bool rises = false;
    const std::string wantRise = riseReadingEveryField(bytes, &rises);
    for (ByteScan scan : scans) {
      const std::string rise = riseFound(bytes, scan);
      if (rises && rise.find("not known") != std::string::npos)
        ASSERT_EQ(rise, wantRise.substr(0, wantRise.find(' ')) + " not known to rise") << static_cast<int>(scan);
      else
        ASSERT_EQ(rise, wantRise) << static_cast<int>(scan) << testing::PrintToString(bytes.substr(0, 400));
    }
    for (size_t listLast : {SIZE_MAX, size_t{2}, size_t{502}}) {
      const std::string wantEnds = endsReadingEveryField(bytes, listLast);
      for (ByteScan scan : scans)
        ASSERT_EQ(endsFound(bytes, scan, listLast), wantEnds)
            << static_cast<int>(scan) << " last " << listLast << testing::PrintToString(bytes.substr(0, 400));
    }
  };

  // Written files around the table's size, ending each way a file may end.
  for (int count : {1, 2, 499, 500, 501, 600, 3000}) {
    const std::string days = writtenDays(random, count);
    check(days + "\x1A");
    check(days);
    check(days + "\x1A" + std::string(1 + random() % 127, '\x1A'));
    check(days + "\x1A 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n 6 \r\n");
  }

  // The shortest written days, 30 bytes: up to three end in 64 bytes.
  for (int count : {3000, 3001}) {
    std::vector<DayRow> days(static_cast<size_t>(count));
    for (DayRow& r : days)
      for (float* f : {&r.date, &r.high, &r.low, &r.close, &r.advances, &r.declines})
        *f = static_cast<float>(random() % 10);
    check(encodeDataFile(days));
  }

  // Lines of one empty field (a zero): 12-byte days, up to six end in 64
  // bytes; and days of one-byte fields.
  for (const char* day : {"\r\n\r\n\r\n\r\n\r\n\r\n", "1\r\n2\r\n \r\n4\r\n5\r\n6\r\n"}) {
    std::string days;
    for (int i = 0; i < 1000; ++i) days += day;
    check(days + "\x1A");
    check(writtenDays(random, 7) + days);
  }

  // Long stretches of lines after a day of another form (a later run), and
  // of days read the general way (the comma form): listing the last ends
  // takes the scan up again inside each.
  check("1,2,3,4,5,6\r\n" + writtenDays(random, 3000) + "\x1A");
  std::string commaDays;
  for (int i = 0; i < 3000; ++i) commaDays += "1,2,3,4,5," + std::to_string(i) + "\r\n";
  check(commaDays + writtenDays(random, 20) + "\x1A");

  // Days in other forms at the start, in the middle and at the end of a
  // written history; some change how many fields follow.
  const std::vector<std::string> otherDays = {
      "1,2,3,4,5,6\r\n",
      " 1  2  3  4  5  6 \r\n",
      "1,,3,4,5,6\r\n",
      " 860\n105 \r\n 1 \r\n\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n",
      " 8601\0""05 \r\n 1 \r\n\0 2 \r\n 3 \r\n 4 \r\n 5\0 \r\n"s,
      " 12X \r\n X \r\n 3 \r\n 4 \r\n 5 \r\n 6 \r\n",
      " 12345678 \r\n 123456789012 \r\n 3 \r\n 4 \r\n 5 \r\n 6 \r\n",
      " 1.5E+07 \r\n 2D3 \r\n 1E-5 \r\n &H1F \r\n -.5 \r\n 6\r\n",
      " 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n 6 \r\n 7 \r\n",        // one field more
      " 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n",                      // one field less
      " 1  \r\n 2\r\n\r\n  3 \r\n-4 \r\n 5 \r \r\n 6 \r\n",       // doubled and missing separators
      "  1 \r\n 2 \n\r\n 3 \r\r\n 4 , \r\n 5 \r\n 6 \r\n",
  };
  for (const std::string& other : otherDays) {
    for (int at : {0, 1, 300, 599, 600}) {
      const std::string before = writtenDays(random, at), after = writtenDays(random, 600 - at);
      check(before + other + after + "\x1A");
      check(before + other + after);
    }
  }

  // Ends that are not a clean last day.
  const std::string history = writtenDays(random, 700);
  for (const std::string& end : {"xyz"s, " \r\n"s, "   "s, "\r\n"s, "\0"s, ","s, " 1 \r\n"s, "\n"s}) {
    check(history + end);
    check(history + end + "\x1A");
  }
  check(history.substr(0, history.size() - 2));
  check(history.substr(0, history.size() - 1));
  check(history.substr(0, history.size() - 3) + "\x1A" + history.substr(0, 300));
  check("");
  check("\x1A");

  // Single bytes changed, added or removed anywhere in a written history.
  static const char kEdits[] = " \r\n,\0X.-E+0123456789\x1A\x80";
  const std::string base = writtenDays(random, 200);
  for (int k = 0; k < 600; ++k) {
    std::string bytes = base;
    for (int edit = 0; edit < 1 + static_cast<int>(random() % 3); ++edit) {
      const size_t at = random() % bytes.size();
      const char c = kEdits[random() % (sizeof kEdits - 1)];
      switch (random() % 3) {
        case 0: bytes[at] = c; break;
        case 1: bytes.insert(at, 1, c); break;
        default: bytes.erase(at, 1);
      }
    }
    check(random() % 2 ? bytes : bytes + "\x1A");
  }

  // Byte soup, and soup of whole lines in the written form and near it.
  static const char kSoup[] = "0123456789012345678901234567890123456789....----    ,,\r\r\n\nE+X\x1A";
  static const char* const kLines[] = {" 1 \r\n", "-2.5 \r\n", " 1E+12 \r\n", " 1 \r\n", " 123456 \r\n",
                                       "1 \r\n", " 1\r\n", " 1  \r\n", " -\r\n", "  \r\n", " 1 2 \r\n", " 1 \n"};
  for (int k = 0; k < 1500; ++k) {
    std::string bytes;
    const int length = static_cast<int>(random() % 400);
    if (k % 2 == 0) {
      for (int i = 0; i < length; ++i) bytes += kSoup[random() % (sizeof kSoup - 1)];
    } else {
      for (int i = 0; i < length; ++i) bytes += kLines[random() % 4 == 0 ? random() % 12 : random() % 5];
    }
    check(bytes);
  }
  EXPECT_GT(compared, 2000);
}

}  // namespace
}  // namespace qv
