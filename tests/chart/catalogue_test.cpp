// The catalogue's lead-in rule for answers that are not plain day counts -
// fractions, counts past the table, negative counts, several filters - and
// which answers make an indicator read breadth.
#include "chart/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// The lead-in days among 1..dayCount.
std::vector<int> leadIn(int number, const std::vector<GivenAnswer>& answers, int dayCount) {
  // The entry is dereferenced unchecked, so the number must be in the catalogue. The flags are
  // indexed by day number, which is why the loop starts at 1 and leaves element 0 alone.
  const std::vector<bool> lead = leadInDays(*catalogueEntry(static_cast<float>(number)), answers, dayCount);
  std::vector<int> days;
  for (int d = 1; d <= dayCount; ++d)
    if (lead[static_cast<size_t>(d)]) days.push_back(d);
  return days;
}

// Expected value for an unbroken lead-in; with last equal to the case's dayCount it means that no
// day is left to show.
std::vector<int> daysTo(int last) {
  std::vector<int> d;
  for (int i = 1; i <= last; ++i) d.push_back(i);
  return d;
}

TEST(CatalogueLeadIn, CountsFractionsAndOddAnswersAsTheComputationsDo) {
  struct Case {
    const char* what;
    int number;
    std::vector<GivenAnswer> answers;
    int dayCount;
    std::vector<int> expected;
  };
  // The rounding differs by indicator and must not be unified: the answer 2.5 gives 4 lead-in days
  // for number 4, 3 for 17 and 2 for 26. Likewise -2 leaves number 4 without a lead-in but makes
  // all 40 days of number 16 one. In the case with two filters, the count 11 decides and not 21.
  const std::vector<Case> cases = {
      {"4: days 1 to N + 1", 4, {{0, "10"}}, 500, daysTo(11)},
      {"4: N = 2.5 fills 1 to 4 from day 5", 4, {{0, "2.5"}}, 500, daysTo(4)},
      {"4: a count past the table leaves no day", 4, {{0, "499"}}, 500, daysTo(500)},
      {"1: days 1 to 9 whatever N is", 1, {{0, "3"}, {1, "B"}}, 500, daysTo(9)},
      {"1: fewer than 10 days read 0", 1, {{0, "3"}, {1, "B"}}, 8, daysTo(8)},
      {"9: days 1 to N show 1", 9, {{0, "7"}}, 500, daysTo(7)},
      {"15: N = 1.5 fills day 1; day 2 is never computed", 15, {{0, "D"}, {1, "1.5"}}, 500, daysTo(2)},
      {"17: N = 2.5 leaves day 3 neither computed nor filled", 17, {{0, "2.5"}}, 500, daysTo(3)},
      {"26: N = 2.5 computes day 3 and fills 1 and 2", 26, {{0, "2.5"}}, 500, daysTo(2)},
      {"16: days 1 to N + 1", 16, {{0, "4"}}, 500, daysTo(5)},
      {"16: a negative count computes nothing", 16, {{0, "-2"}}, 40, daysTo(40)},
      {"4: a negative count still computes", 4, {{0, "-2"}}, 40, {}},
      {"18: day 1", 18, {{0, "10"}}, 500, daysTo(1)},
      {"23: days 1 to N, no fill", 23, {{0, "6"}}, 500, daysTo(6)},
      {"12: none", 12, {{0, "10"}}, 500, {}},
      {"27: the filter with the fewest weights", 27,
       {{0, "21"}, {1, "1"}, {6, "Y"}, {0, "11"}, {1, "1"}, {6, "N"}}, 500, daysTo(5)},
      {"empty answer: N = 0", 6, {{0, ""}}, 500, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(leadIn(c.number, c.answers, c.dayCount), c.expected) << c.what;
}

TEST(CatalogueBreadth, TheAnswersThatChooseBreadth) {
  struct Case {
    int number;
    std::vector<GivenAnswer> answers;
    bool breadth;
  };
  // Case and surrounding blanks do not matter ("b", " B "), but the whole answer must match, so
  // "BB" is not breadth. The deciding question differs: the first for 15, the second for 1 and 22.
  const std::vector<Case> cases = {
      {4, {{0, "10"}}, true},          {12, {{0, "10"}}, false},       {1, {{0, "10"}, {1, "b"}}, true},
      {1, {{0, "10"}, {1, " B "}}, true}, {1, {{0, "10"}, {1, "BB"}}, false}, {3, {{0, "2"}, {1, "9"}}, true},
      {3, {{0, "6.6"}, {1, "9"}}, true},  {3, {{0, "5"}, {1, "9"}}, false},  {22, {{0, "9"}, {1, "b"}}, true},
      {22, {{0, "9"}, {1, "M"}}, false},  {15, {{0, "B"}, {1, "3"}}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(readsBreadth(*catalogueEntry(static_cast<float>(c.number)), c.answers), c.breadth) << c.number;
  // An unknown number and a fraction between two known ones both give null, with no rounding to a
  // neighbour.
  EXPECT_EQ(catalogueEntry(19.0f), nullptr);
  EXPECT_EQ(catalogueEntry(4.5f), nullptr);
}

}  // namespace
}  // namespace qv
