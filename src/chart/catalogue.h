// The indicator catalogue: one row per indicator - number, menu label,
// computation, and what the row tells about it: its questions in the order
// they are asked, the data it reads, which first days show no value of their
// own (its lead-in) and answers that make a usual chart.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_questions.h"
#include "core/session.h"

namespace qv {

// What an indicator reads besides the dates: the index prices, the breadth
// (advances and declines), or one of them as an answer chooses.
enum class IndicatorInputs { Prices, Breadth, PricesOrBreadth };

// A day named from a day count N: perCount x N + plus (N as typed, so the
// day may be fractional; the computation rounds it half away from zero).
struct CountedDay {
  float perCount = 0.0f;
  float plus = 0.0f;
};

// The first days without a value of their own: the days before the first day
// the computation writes, and the days its lead-in fill sets afterwards to
// the value of one later day (or to a constant). A fill that copies its own
// source day leaves that day its value.
struct LeadIn {
  enum class Fill { None, FromDay, One };
  int countQuestion = -1;       // the question whose answer is N; -1: none
  CountedDay firstDay{0.0f, 1.0f};
  Fill fill = Fill::None;
  CountedDay fillTo{};          // days 1, 2, ... while not above this
  CountedDay fillFrom{};        // the day they copy (Fill::FromDay)
  bool negativeComputesNothing = false;  // a negative N computes no day at all
  bool filterReach = false;     // 27: days 1..M of the filter with the fewest weights
  std::string_view text;        // the same in words
};

struct IndicatorEntry {
  int number;
  const char* label;  // the menu text, exactly
  void (*compute)(Session&);
  std::span<const Question> questions;  // in the order the computation asks them
  bool repeats = false;  // the last answer, Y, asks every question again (27)
  IndicatorInputs inputs = IndicatorInputs::Prices;
  int choiceQuestion = -1;  // for PricesOrBreadth: the question that chooses
  bool (*breadthChosen)(std::string_view typed) = nullptr;
  LeadIn leadIn{};
  std::string_view usualAnswers;  // ";" between answers
};

std::span<const IndicatorEntry> indicatorCatalogue();
// The row whose number equals `number` exactly; nullptr for 19, 25 and
// every number without a computation.
const IndicatorEntry* catalogueEntry(float number);
// Sets every series slot the computations may use to zero (done before each run).
void clearIndicatorSeries(Session& s);

// An answer as it met its question (the index into the row's questions).
struct GivenAnswer {
  int question = 0;
  std::string typed;
};

// Whether the computation reads breadth with these answers.
bool readsBreadth(const IndicatorEntry& e, std::span<const GivenAnswer> answers);
// For days 0..dayCount: whether the day is one of the lead-in (day 0 never is).
std::vector<bool> leadInDays(const IndicatorEntry& e, std::span<const GivenAnswer> answers, int dayCount);

}  // namespace qv
