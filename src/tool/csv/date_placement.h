// Giving every day of a history its calendar date. A date number of up to
// six digits carries no century; a history's dates rise, so where such
// numbers fall back (991231, then 103) is where the 2000s begin. The same
// rule serves data files and CSV files, so export, import and append agree.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tool/csv/trading_date.h"

namespace qv {

struct DatePlacement {
  enum class Centuries {
    None,       // no date without a century: nothing to decide
    Known,      // the history numbers dates as CYYMMDD, so six-digit ones are of the 1900s
    Assumed,    // six-digit dates that never fall back: all of one century (assumedCentury)
    Turn,       // they fall back once, into the 2000s, at turnIndex
    Unordered,  // they fall back more than once, first at turnIndex: all are placed in
                // assumedCentury, and the order is the file's fault
  };
  std::vector<std::optional<CalendarDate>> dates;  // per written date; nullopt: no date
  Centuries centuries = Centuries::None;
  size_t turnIndex = 0;
  int assumedCentury = 1900;
  // A Turn across more than 50 years (860113, then 850101 read as 2085):
  // more likely a slip than a hole that long in a daily history. Readers of
  // new days refuse it; export takes it as the turn and warns.
  bool doubtfulTurn = false;
};

// Places each written date. `in2000s`: six-digit dates of a history that
// does not fall back are of the 2000s, not the 1900s.
DatePlacement placeDates(std::span<const WrittenDate> written, bool in2000s);

// The same rule told the dates one at a time, in file order, so that a long
// history's dates need not all be held: then each date, by its index, is
// placed as placeDates places it.
class CenturyRule {
 public:
  explicit CenturyRule(bool in2000s) : in2000s_(in2000s) {}
  void add(const WrittenDate& w);
  // add(writtenDateOfNumber(number)), the usual six-digit date without
  // building its WrittenDate.
  void addNumber(float number);
  // addNumber of each, in turn.
  void addNumbers(std::span<const float> numbers);
  // addNumbers of `count` numbers of which only the first and the last are
  // given, none between them below the one before it nor of seven digits;
  // where the first or the last is no six-digit date, nothing is told and
  // the numbers must be told otherwise (false).
  bool addRising(float first, float last, size_t count);
  // A date with its century and a six-digit one have been told: six-digit
  // dates are then of the 1900s whatever follows, so later dates change no
  // placement.
  bool settled() const { return centuryForm_ && anyTwoDigit_; }
  // The placement's findings (its `dates` left empty).
  DatePlacement finding() const;
  static std::optional<CalendarDate> place(const DatePlacement& finding, const WrittenDate& w, size_t index);

 private:
  // A six-digit date, date number i.
  void fallTo(int number, size_t i);

  bool in2000s_;
  size_t count_ = 0;
  bool anyTwoDigit_ = false, centuryForm_ = false;
  size_t falls_ = 0, firstFall_ = 0;
  bool turnLike_ = false;
  int previousNumber_ = 0;  // the last six-digit date (YYMMDD), once anyTwoDigit_
  int monthLeft_ = 0;       // the days of its month after it
};

// Names written date i for the user: "line 12", "day 12".
using DatePlaceName = std::function<std::string(size_t)>;

// What the user should be told about an inferred century: where the turn
// was taken, or that dates before 1969 were taken as the 1900s. Empty when
// nothing was inferred that a reader could doubt.
std::string placementNote(const DatePlacement& p, std::span<const WrittenDate> written, const DatePlaceName& where);

// Why an Unordered placement, or a doubtful turn, cannot be trusted, naming the fall.
std::string disorderText(const DatePlacement& p, std::span<const WrittenDate> written, const DatePlaceName& where,
                         bool in2000s);

}  // namespace qv
