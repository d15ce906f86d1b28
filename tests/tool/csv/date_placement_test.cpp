// Placing six-digit dates in their century from the history's own order.
#include "tool/csv/date_placement.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace qv {
namespace {

using Centuries = DatePlacement::Centuries;

std::vector<WrittenDate> numbers(std::initializer_list<float> ns) {
  std::vector<WrittenDate> w;
  for (float n : ns) w.push_back(writtenDateOfNumber(n));
  return w;
}

TEST(DatePlacement, CenturiesFromTheOrder) {
  struct Case {
    const char* what;
    std::vector<WrittenDate> written;
    bool in2000s;
    Centuries centuries;
    std::vector<int> years;  // 0: no date
  };
  const Case cases[] = {
      {"1968 into 1969: no pivot splits it", numbers({681230, 681231, 690102}), false, Centuries::Assumed, {1968, 1968, 1969}},
      {"the turn of the century", numbers({991230, 991231, 103, 104}), false, Centuries::Turn, {1999, 1999, 2000, 2000}},
      {"two hundred years: one fall", numbers({101, 991231, 103, 991231}), false, Centuries::Turn, {1900, 1999, 2000, 2099}},
      {"2000s by the option", numbers({10102, 51230}), true, Centuries::Assumed, {2001, 2005}},
      {"CYYMMDD: six digits are the 1900s", numbers({500103, 1000103, 1010102}), false, Centuries::Known, {1950, 2000, 2001}},
      {"a slip of a year is a doubtful turn", numbers({860110, 860113, 850101}), false, Centuries::Turn, {1986, 1986, 2085}},
      {"two falls", numbers({991231, 103, 102}), false, Centuries::Unordered, {1999, 1900, 1900}},
      {"the option leaves no room for a turn", numbers({991231, 103}), true, Centuries::Unordered, {2099, 2000}},
      {"29 February 1900 is no day", numbers({229, 301}), false, Centuries::Assumed, {0, 1900}},
      {"29 February 2000 after the turn", numbers({991231, 229}), false, Centuries::Turn, {1999, 2000}},
      {"a number that is no date keeps no date", numbers({860110, 861332, 860113}), false, Centuries::Assumed, {1986, 0, 1986}},
  };
  for (const Case& c : cases) {
    const DatePlacement p = placeDates(c.written, c.in2000s);
    EXPECT_EQ(p.centuries, c.centuries) << c.what;
    EXPECT_EQ(p.doubtfulTurn, std::string(c.what).find("doubtful") != std::string::npos) << c.what;
    ASSERT_EQ(p.dates.size(), c.years.size()) << c.what;
    for (size_t i = 0; i < c.years.size(); ++i)
      EXPECT_EQ(p.dates[i] ? p.dates[i]->year : 0, c.years[i]) << c.what << ", date " << i;
  }
}

// Told date numbers, the rule finds what it finds told their written
// dates: across month ends, leap days, numbers that are no date, and falls.
TEST(DatePlacement, TheRuleToldNumbersFindsAsToldDates) {
  const std::vector<std::vector<float>> runs = {
      {990129, 990130, 990131, 990201, 990202},
      {990130, 990131, 990132, 990131},          // the 32nd is no day, so nothing falls
      {990227, 990228, 990229, 990228},          // 29 February of 99 is none
      {960227, 960228, 960229, 960230, 960229},  // a leap year, then no day
      {991230, 991231, 228, 229, 301},           // 29 February 2000 after the turn
      {991231, 100, 101, 102},                   // day 0 is none
      {980101, 980101.5f, -980102, 980103, 2000000, 980104, 1e9f},
      {981231, 990101, 990100, 990102, 990112},
      {860110, 860113, 850101, 850102},          // a fall of a year
      {991231, 103, 102, 104},                   // two falls
      {500103, 1000103, 1010102, 500104},        // with its century
      {1000103, 500103, 500102},
      {1999999, 990101, 990102},                 // seven digits, no date
      {990101, 990132, 990140, 990201, 990205},  // rising through numbers that are no date
      {990100, 990101, 990102, 990103},          // the first no date
      {990101, 990102, 990103, 990199, 990102},  // no date before a fall
      {990103, 990135, 990104, 990105},          // a fall after a number that is no date
      {990101, 990102, 990102, 990103},          // the same date twice does not fall
  };
  for (bool in2000s : {false, true}) {
    for (const std::vector<float>& run : runs) {
      CenturyRule byNumber(in2000s), byDate(in2000s);
      for (float n : run) {
        byNumber.addNumber(n);
        byDate.add(writtenDateOfNumber(n));
        EXPECT_EQ(byNumber.settled(), byDate.settled()) << testing::PrintToString(run);
      }
      // Told in two runs, cut anywhere: a fall may come where the second begins.
      for (size_t cut = 0; cut <= run.size(); ++cut) {
        CenturyRule byNumbers(in2000s);
        byNumbers.addNumbers(std::span(run).first(cut));
        byNumbers.addNumbers(std::span(run).subspan(cut));
        for (const CenturyRule* r : {&byNumber, &byNumbers}) {
          const DatePlacement a = r->finding(), b = byDate.finding();
          EXPECT_EQ(a.centuries, b.centuries) << testing::PrintToString(run) << " cut at " << cut;
          EXPECT_EQ(a.turnIndex, b.turnIndex) << testing::PrintToString(run) << " cut at " << cut;
          EXPECT_EQ(a.doubtfulTurn, b.doubtfulTurn) << testing::PrintToString(run) << " cut at " << cut;
        }
        EXPECT_EQ(byNumbers.settled(), byDate.settled()) << testing::PrintToString(run) << " cut at " << cut;
      }
    }
  }
}

TEST(DatePlacement, SaysWhereItInferred) {
  auto where = [](size_t i) { return "day " + std::to_string(i + 1); };
  const std::vector<WrittenDate> turn = numbers({991231, 103});
  const std::string note = placementNote(placeDates(turn, false), turn, where);
  EXPECT_NE(note.find("from 991231 (day 1) to 103 (day 2)"), std::string::npos) << note;
  EXPECT_NE(note.find("those from 2000-01-03 on as the 2000s"), std::string::npos) << note;

  const std::vector<WrittenDate> early = numbers({500103, 681231});
  const std::string assumed = placementNote(placeDates(early, false), early, where);
  EXPECT_NE(assumed.find("1950-01-03 .. 1968-12-31"), std::string::npos) << assumed;
  EXPECT_NE(assumed.find("--in-2000s"), std::string::npos) << assumed;

  const std::vector<WrittenDate> late = numbers({860110, 871231});
  EXPECT_EQ(placementNote(placeDates(late, false), late, where), "") << "nothing a reader would doubt";
}

}  // namespace
}  // namespace qv
