// The indicator catalogue: the one table from indicator number to menu label,
// computation, questions, inputs and lead-in, and the clean slate every
// computation starts from. The questions quote the computations' prompts
// exactly; the companion tool checks each prompt against the dialogue as it
// is asked, so a row that drifts from its computation fails at once.
#include "chart/catalogue.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/answer_parse.h"
#include "core/number_format.h"
#include "filter/band_pass_filter.h"
#include "indicators/indicators.h"

namespace qv {

namespace {

using enum AnswerKind;
using Fill = LeadIn::Fill;

// The wording shared by the many questions of one kind.
constexpr std::string_view kSmoothing = "days N of the smoothing, weight 2 / (N + 1)";
// An empty answer counts as N = 0, which makes the weight 2 / (0 + 1) = 2; no usual length is put
// in its place.
constexpr std::string_view kWeightTwo = "0 (weight 2)";
constexpr std::string_view kReadsZero = "0 (the line reads 0)";

constexpr Question smoothingDays(std::string_view prompt) { return {prompt, Number, kSmoothing, kWeightTwo}; }
// An answer of 10 covers the day itself and the ten days before it. Questions whose window is
// exactly N days, such as those of kVolumeReversal and kCci, carry their own wording instead.
constexpr Question windowDays(std::string_view prompt, std::string_view empty = kReadsZero) {
  return {prompt, Number, "days N of the window (N + 1 days ending at the day)", empty};
}

// The position of a question in its array is the index that countQuestion, choiceQuestion and
// GivenAnswer::question refer to. Adding or moving a question therefore means correcting the
// indexes in its catalogue row too.
constexpr Question kBolton[] = {
    smoothingDays("NO DAYS FOR BBI?:"),
    {"BBI OF (B)READTH OR (D)JI? (B/D):", Text, "B or b: breadth; anything else: prices", "prices"}};
constexpr Question kDemand[] = {{" NO. DAYS DEMAND INDEX? ==>", Number,
                                 "days N of the window (N + 1 days ending at the day)", "asked again",
                                 "1 to the number of days less 5"}};
// The value is question 0 and the day count question 1, as row 3 expects. The numbers listed here
// as breadth, advances or declines must stay in step with breadthField.
constexpr Question kVsi[] = {
    {"1.CLOSES 2.BREADTH 3. MEDIAN ? :", Number,
     "the value: 1 close, 2 breadth (advances + declines), 3 mid price; 4 low, 5 close, 6 breadth, 7 advances, "
     "8 declines; anything else: close",
     "close"},
    windowDays("NO. DAYS FOR  RSI ? :")};
constexpr Question kAdOscillator[] = {
    {"NO. DAYS FOR A/D? ==>", Number, "days N of the average; 1: the cumulative advance-decline line", kReadsZero}};
constexpr Question kRelativeVolume[] = {
    {" SHORT FILTER NO. DAYS ? ==>", Number, "days S of the short average of the range", kWeightTwo},
    {" LONG FILTER NO. DAYS ? ==>", Number, "days L of the long average of the range", kWeightTwo}};
constexpr Question kAdRatio[] = {windowDays("NO DAYS FOR RATIO:", "0 (each day's own ratio)")};
constexpr Question kDirectionalMovement[] = {smoothingDays("NO DAYS FOR INDEX?")};
constexpr Question kBackcast[] = {
    {"NO. DAYS FOR BACKCAST RANGE INDICATOR ?", Number, "days N of the change, and of the smoothing", kReadsZero}};
constexpr Question kOpenTrin[] = {windowDays("NO. DAYS FOR OPEN TRIN INDEX?:", "0 (each day's own)")};
constexpr Question kPercentRange[] = {smoothingDays("NO DAYS PERCENT RANGE:")};
constexpr Question kVolumeReversal[] = {
    {"NO. DAYS FOR VRSI?==>", Number, "days N of the window (N days ending at the day)", kReadsZero}};
constexpr Question kVolatility[] = {smoothingDays("NO. DAYS VOLATILITY?")};
constexpr Question kBreadthOscillator[] = {smoothingDays(" NO DAYS LENGTH?:")};
constexpr Question kNormalizedBreadth[] = {smoothingDays(" NO. DAYS?")};
// The choice of data comes first, so the day count is question 1, and row 15 passes that index to
// fillFromNext.
constexpr Question kRateOfChange[] = {
    {"RATE OF CHANGE FOR (D)JI OR (B)READTH  (D/B):", Text,
     "D or d: the index prices; B or b: the advance-decline line", "asked again", "D, d, B or b"},
    {"NO. DAYS RATE OF CHANGE TO USE:", Number, "days N of the change", "0"}};
constexpr Question kBreadthTrin[] = {windowDays(" NO DAYS FOR INDEX:", "0")};
constexpr Question kReversal[] = {{"  NO.DAYS?", Number, "the longest run counted, N days", kReadsZero}};
constexpr Question kMedianRsi[] = {smoothingDays("  filter DAYS?")};
constexpr Question kPorkBelly[] = {
    {"NO. DAYS TO FILTER?:", Number, "days N of the opening runs and of their sum", kReadsZero}};
constexpr Question kVolumeDivergence[] = {smoothingDays("NO. OF DAYS FOR INDEX :")};
// Only B selects breadth for readsBreadth; C and M both count as prices.
constexpr Question kTripleExponential[] = {
    smoothingDays("ENTER # OF DAYS FOR TRIX FILTER"),
    {"TRIX OF (C)LOSE ,(V)OLUME OR (B)READTH?(C/V/B)", Text,
     "C or c: close; B or b: breadth (advances + declines + 3000); M or m: mid price", "asked again",
     "C, c, B, b, M or m (V is not taken)"}};
constexpr Question kInsideOutside[] = {windowDays("ENTER # DAYS", "0")};
constexpr Question kWeightedDirection[] = {smoothingDays("ENTER # DAYS")};
constexpr Question kCci[] = {{"HOW MANY CCI DAYS:", Number, "days N of the window (N days ending at the day)",
                              kReadsZero}};
// The weights must remain question 0, because leadInDays looks for that index directly. Since Y at
// the last question starts the list again, one run can hold several answers with the same index.
constexpr Question kDigitalFilter[] = {
    {"NO. FILTER WEIGHTS (MUST BE ODD):", Number, "weights NW of the filter; it reaches (NW - 1) / 2 days each side",
     "asked again", "an odd whole number from 1 to 49"},
    {"LOW CUTOFF", Number, "cycle length in years", "0 (the filter adds nothing)"},
    {"LOW ROLLOFF:", Number, "cycle length in years", "0 (the filter adds nothing)"},
    {"HIGH ROLLOFF:", Number, "cycle length in years", "0 (the filter adds nothing)"},
    {"HIGH CUTOFF:", Number, "cycle length in years", "0 (the filter adds nothing)"},
    {" IS DATA: 1.MONTHLY   2.WEEKLY   3.DAILY  ?:", Number,
     "periods a year: 1 monthly (12), 2 weekly (52), 3 daily (356), any other number itself",
     "0 (the filter adds nothing)"},
    {"ADD ANOTHER SERIES?(Y/N):", Text, "Y: one more filter, added onto the line; anything else: the chart",
     "the chart"}};

bool letterB(std::string_view typed) {
  // A text that does not parse counts as "not B", so the rows using this test fall back to prices.
  const std::optional<std::string> text = parseTextAnswer(typed);
  return text && (*text == "B" || *text == "b");
}

// Indicator 3's numbers 2, 6, 7 and 8 pick a breadth field.
bool breadthField(std::string_view typed) {
  // The status and range tests come before the rounding, so only a number that fits is converted.
  // Fractions round half away from zero: "5.5" becomes 6 and picks breadth, while "5.4" becomes 5
  // and stays with prices.
  const NumericAnswer a = parseNumericAnswer(typed);
  if (a.status != NumberStatus::Ok || !fitsInt16(a.value)) return false;
  const int choice = roundHalfAway(a.value);
  return choice == 2 || choice == 6 || choice == 7 || choice == 8;
}

// The lead-in shapes, N being the answer to question `q`.
constexpr LeadIn fillFromNext(int q, std::string_view text, bool negativeComputesNothing = false) {
  // Days 1..N take day N + 1, the first day computed.
  return {q, {1, 1}, Fill::FromDay, {1, 0}, {1, 1}, negativeComputesNothing, false, text};
}
// Also fits rows 3 and 26, whose shapes differ. In row 3 the fill runs to N + 1, but that is its
// own source day and keeps its value; in row 26 day N is computed first and then overwritten from
// day N + 1.
constexpr std::string_view kToN = "days 1 to N (they show day N + 1)";

// The array size must equal the number of rows: a larger one would add blank rows numbered 0, with
// no computation, which catalogueEntry(0) would then return. A PricesOrBreadth row needs both a
// choice question and a breadthChosen function, since readsBreadth calls it without a test. A
// lead-in of {} starts at day 1 with no fill, so no day is marked. Each list of usual answers
// follows the order of the questions.
constexpr std::array<IndicatorEntry, 25> kCatalogue{{
    {1, "1. BOLTON BREADTH INDEX ", computeBoltonBreadthIndex, kBolton, false, IndicatorInputs::PricesOrBreadth, 1,
     letterB, {-1, {0, 1}, Fill::FromDay, {0, 10}, {0, 10}, false, false, "days 1 to 9 (they show day 10)"}, "10;B"},
    {2, "2. DEMAND", computeDemand, kDemand, false, IndicatorInputs::Prices, -1, nullptr, fillFromNext(0, kToN), "10"},
    {3, "3. V.S.I.", computeVsi, kVsi, false, IndicatorInputs::PricesOrBreadth, 0, breadthField,
     {1, {1, 1}, Fill::FromDay, {1, 1}, {1, 1}, false, false, kToN}, "1;14"},
    {4, "4. A/D OSC.", computeAdOscillator, kAdOscillator, false, IndicatorInputs::Breadth, -1, nullptr,
     {0, {1, 0}, Fill::FromDay, {1, 2}, {1, 2}, false, false, "days 1 to N + 1 (they show day N + 2)"}, "10"},
    {5, "5. REL. VOLUME", computeRelativeVolume, kRelativeVolume, false, IndicatorInputs::Prices, -1, nullptr, {},
     "5;20"},
    {6, "6. A/D RATIO", computeAdRatio, kAdRatio, false, IndicatorInputs::Breadth, -1, nullptr, fillFromNext(0, kToN),
     "10"},
    {7, "7. ADV.DIR. MOVMT.", computeAdvanceDirectionalMovement, kDirectionalMovement, false, IndicatorInputs::Prices,
     -1, nullptr, {}, "14"},
    {8, "8. BACKCAST RANGE", computeBackcastRange, kBackcast, false, IndicatorInputs::Prices, -1, nullptr,
     fillFromNext(0, kToN), "10"},
    {9, "9. OPEN TRIN.", computeOpenTrin, kOpenTrin, false, IndicatorInputs::Breadth, -1, nullptr,
     {0, {1, 1}, Fill::One, {1, 0}, {}, false, false, "days 1 to N (they show 1)"}, "10"},
    {10, "10. PERCENT RANGE", computePercentRange, kPercentRange, false, IndicatorInputs::Prices, -1, nullptr, {},
     "10"},
    {11, "11. VOL. REVERSAL", computeVolumeReversal, kVolumeReversal, false, IndicatorInputs::Breadth, -1, nullptr,
     fillFromNext(0, kToN), "10"},
    {12, "12. VOLATILITY", computeVolatility, kVolatility, false, IndicatorInputs::Prices, -1, nullptr, {}, "10"},
    {13, "13. DIR.BREADTH OSC.", computeDirectionalBreadthOscillator, kBreadthOscillator, false,
     IndicatorInputs::Breadth, -1, nullptr, {}, "10"},
    {14, "14. NORMALIZED BREADTH", computeNormalizedBreadth, kNormalizedBreadth, false, IndicatorInputs::Breadth, -1,
     nullptr, {}, "10"},
    {15, "15. RATE OF CHANGE", computeRateOfChange, kRateOfChange, false, IndicatorInputs::PricesOrBreadth, 0,
     letterB, fillFromNext(1, kToN, true), "D;10"},
    {16, "16. VOL./BREADTH TRIN", computeVolumeBreadthTrin, kBreadthTrin, false, IndicatorInputs::Breadth, -1,
     nullptr, {0, {1, 1}, Fill::FromDay, {1, 1}, {1, 2}, true, false, "days 1 to N + 1 (they show day N + 2)"}, "10"},
    {17, "17. REVERSAL INDEX", computeReversalIndex, kReversal, false, IndicatorInputs::Prices, -1, nullptr,
     fillFromNext(0, kToN, true), "5"},
    {18, "18. MEDIAN RSI + DIR VOLATIL.", computeMedianRsiDirectionalVolatility, kMedianRsi, false,
     IndicatorInputs::Prices, -1, nullptr, {-1, {0, 2}, Fill::None, {}, {}, false, false, "day 1 (it shows 0)"},
     "10"},
    {20, "20. PORK BELLY INDEX", computePorkBellyIndex, kPorkBelly, false, IndicatorInputs::Prices, -1, nullptr,
     {0, {1, 1}, Fill::None, {}, {}, true, false, "days 1 to N (they show 0)"}, "5"},
    {21, "21. VOL.DIVERGENCE", computeVolumeDivergence, kVolumeDivergence, false, IndicatorInputs::Breadth, -1,
     nullptr, {}, "10"},
    {22, "22. TRIPLE EXPONENETIAL", computeTripleExponential, kTripleExponential, false,
     IndicatorInputs::PricesOrBreadth, 1, letterB, {}, "15;C"},
    {23, "23. INSIDE-OUTSIDE DAY", computeInsideOutsideDay, kInsideOutside, false, IndicatorInputs::Breadth, -1,
     nullptr, {0, {1, 1}, Fill::None, {}, {}, true, false, "days 1 to N (they show 0)"}, "10"},
    {24, "24. WEIGHTED DIR", computeWeightedDirection, kWeightedDirection, false, IndicatorInputs::Prices, -1,
     nullptr, {}, "10"},
    {26, "26. HALVORNE CCI.", computeCci, kCci, false, IndicatorInputs::Prices, -1, nullptr,
     {0, {1, 0}, Fill::FromDay, {1, 0}, {1, 1}, true, false, kToN}, "20"},
    {27, "27. DIGITAL FILTERS", runDigitalFilters, kDigitalFilter, true, IndicatorInputs::Prices, -1, nullptr,
     {-1, {0, 1}, Fill::None, {}, {}, false, true,
      "days 1 to M, M = (NW - 1) / 2 for the filter with the fewest weights (they show 0)"},
     "31;.4;.25;.1;.05;3;N"},
}};

// Gives 0 for an answer that does not read as a number, the same N that the tables state for an
// empty one.
float numberTyped(std::string_view typed) {
  const NumericAnswer a = parseNumericAnswer(typed);
  return a.status == NumberStatus::Ok ? a.value : 0.0f;
}

// N: the first answer to the row's day-count question (0 when none was given).
float countAnswer(const LeadIn& l, std::span<const GivenAnswer> answers) {
  // A countQuestion of -1 matches no answer, so N stays 0; such rows name their days by the
  // constant part alone.
  for (const GivenAnswer& a : answers)
    if (a.question == l.countQuestion) return numberTyped(a.typed);
  return 0.0f;
}

// The result stays unrounded: {1, 1} with N = 10.5 gives 11.5, and the callers decide how to round
// or compare it.
float dayNamed(const CountedDay& d, float n) { return d.perCount * n + d.plus; }

// The row a day loop that starts at `first` writes first: its rounded value,
// or row 1 for a start below it. Beyond the table: a row past every day.
int firstRow(float first) {
  // Written as a negated comparison so that NaN also lands past the table. Testing before the
  // rounding keeps huge values away from the conversion to int. The caller marks the days up to
  // the result less 1, so kMaxDays + 1 marks every day.
  if (!(first < static_cast<float>(kMaxDays) + 0.5f)) return kMaxDays + 1;
  if (first < 0.5f) return 1;
  return roundHalfAway(first);
}

// The slot a fill copies, or -1 for none inside the series.
int slotRow(float at) {
  // The bounds are those of the rounded slot: -0.4 still gives slot 0, while -0.5 would round to
  // -1. NaN fails the test as well. Neither slot 0 nor -1 equals a day from 1 up, so with either
  // the fill spares no day.
  if (!(at > -0.5f && at < static_cast<float>(kSeriesSlots) - 0.5f)) return -1;
  return roundHalfAway(at);
}

}  // namespace

std::span<const IndicatorEntry> indicatorCatalogue() { return kCatalogue; }

const IndicatorEntry* catalogueEntry(float number) {
  // The comparison is exact, without rounding: 4 finds its row, but 4.4 finds none. The pointer
  // refers to the static table and stays valid.
  for (const IndicatorEntry& e : kCatalogue)
    if (static_cast<float>(e.number) == number) return &e;
  return nullptr;
}

// MovingAverage is not among them: it belongs to this chart and is computed
// before the indicator runs.
void clearIndicatorSeries(Session& s) {
  // Days that a computation leaves unwritten keep this zero. The rows whose lead-in text says
  // "they show 0" depend on it; otherwise values from an earlier indicator would remain there.
  for (Series* series : {&s.indicatorSeries, &s.workSeriesA, &s.workSeriesB, &s.workSeriesC, &s.workSeriesD,
                         &s.upperEnvelope, &s.lowerEnvelope})
    series->fill(0.0f);
}

bool readsBreadth(const IndicatorEntry& e, std::span<const GivenAnswer> answers) {
  // Rows with fixed inputs are settled here, so their choiceQuestion of -1 and null breadthChosen
  // are never used.
  if (e.inputs != IndicatorInputs::PricesOrBreadth) return e.inputs == IndicatorInputs::Breadth;
  for (const GivenAnswer& a : answers)
    if (a.question == e.choiceQuestion) return e.breadthChosen(a.typed);
  // Without an answer to the choice question the row counts as reading prices.
  return false;
}

std::vector<bool> leadInDays(const IndicatorEntry& e, std::span<const GivenAnswer> answers, int dayCount) {
  // Clamping first keeps the vector size positive and lets a kMaxDays limit cover every day.
  dayCount = std::clamp(dayCount, 0, kMaxDays);
  // One element more than there are days, so that a day number indexes it directly; element 0
  // stays false.
  std::vector<bool> lead(static_cast<size_t>(dayCount) + 1, false);
  const LeadIn& l = e.leadIn;
  auto mark = [&](int upTo) {
    for (int d = 1; d <= std::min(upTo, dayCount); ++d) lead[static_cast<size_t>(d)] = true;
  };

  if (l.filterReach) {
    // Each filter leaves its first M days as they were; those of the filter
    // with the fewest weights are never written.
    int reach = kMaxDays;
    // Without an answer about weights, reach would still be kMaxDays and every day would be
    // marked.
    bool any = false;
    // With filters of 31 and 11 weights the reaches are 15 and 5. The shorter filter writes from
    // day 6 on, so only days 1 to 5 are marked.
    for (const GivenAnswer& a : answers) {
      if (a.question != 0) continue;
      reach = std::min(reach, (static_cast<int>(numberTyped(a.typed)) - 1) / 2);
      any = true;
    }
    if (any) mark(reach);
    return lead;
  }

  const float n = countAnswer(l, answers);
  // Must come before the general rule: N = -3 with a first day of N + 1 gives -2, which firstRow
  // turns into row 1, and no day would be marked although none was computed.
  if (l.negativeComputesNothing && n < 0.0f) {
    mark(dayCount);
    return lead;
  }
  // Marks the days before the first one written: N = 10 with {1, 1} starts at row 11 and marks 1
  // to 10.
  mark(firstRow(dayNamed(l.firstDay, n)) - 1);
  if (l.fill == Fill::None) return lead;
  const float fillTo = dayNamed(l.fillTo, n);
  // A fill with the constant 1 has no source day, so -1 lets the loop mark every day it reaches.
  const int source = l.fill == Fill::FromDay ? slotRow(dayNamed(l.fillFrom, n)) : -1;
  // The fill can overwrite days already computed, so it needs its own pass. Row 4 with N = 10
  // starts at day 10, which marks 1 to 9; its fill runs to day 12 from day 12, adding 10 and 11
  // and sparing 12. The limit is compared unrounded, so a fillTo of 10.5 ends at day 10.
  for (int d = 1; d <= dayCount && static_cast<float>(d) <= fillTo; ++d)
    if (d != source) lead[static_cast<size_t>(d)] = true;
  return lead;
}

}  // namespace qv
