// The century rule. A single fall of six-digit dates is the turn into the
// 2000s, so every rising history of 1900-2099 places exactly; a turn that
// jumps more than 50 years is marked doubtful, since a daily history has no
// hole that long while a slip such as 860113 then 850101 reads as one.
#include "tool/csv/date_placement.h"

namespace qv {

namespace {

bool isTwoDigit(const WrittenDate& w) { return w.kind == WrittenDate::Kind::TwoDigitYear; }

std::optional<CalendarDate> inCentury(const WrittenDate& w, int century) {
  return realDate(century + w.date.year, w.date.month, w.date.day);
}

}  // namespace

void CenturyRule::add(const WrittenDate& w) {
  const size_t i = count_++;
  centuryForm_ = centuryForm_ || w.centuryDigit;
  if (!isTwoDigit(w)) return;
  // Falls among the six-digit dates, in file order.
  fallTo(w.number(), i);
}

namespace {

// The days of month m in year 2000 + yy (or 1900 + yy: the same but for 29
// February of 00, which placing the date checks again).
int monthDays(int yy, int m) {
  static constexpr int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[m] + (m == 2 && yy % 4 == 0 ? 1 : 0);
}

}  // namespace

void CenturyRule::fallTo(int number, size_t i) {
  if (anyTwoDigit_ && number < previousNumber_) {
    if (falls_++ == 0) {
      firstFall_ = i;
      turnLike_ = previousNumber_ / 10000 - number / 10000 > 50;
    }
  }
  anyTwoDigit_ = true;
  previousNumber_ = number;
  monthLeft_ = monthDays(number / 10000, number / 100 % 100) - number % 100;
}

void CenturyRule::addNumber(float number) {
  // Most dates of a long history are whole numbers below 1000000 of a real
  // month and day; most often a later day of the month of the date before,
  // which needs no more look (it is real and rises). The rest the general way.
  if (number >= 0.0f && number < 1000000.0f) {
    const int n = static_cast<int>(number);
    if (static_cast<float>(n) == number) {
      if (const int step = n - previousNumber_; anyTwoDigit_ && step > 0 && step <= monthLeft_) {
        ++count_;
        previousNumber_ = n;
        monthLeft_ -= step;
        return;
      }
      const int yy = n / 10000, month = n / 100 % 100, day = n % 100;
      if (month >= 1 && month <= 12 && day >= 1 && day <= monthDays(yy, month)) {
        fallTo(n, count_++);
        return;
      }
    }
  }
  add(writtenDateOfNumber(number));
}

namespace {

// Whether the numbers never fall and none has seven digits: then no two of
// their six-digit dates fall either, whichever of them are no date.
bool neverFall(std::span<const float> numbers) {
  // Branch-free, so that it runs several numbers a step; a NaN counts as a fall.
  unsigned falls = 0;
  for (size_t i = 1; i < numbers.size(); ++i)
    falls |= static_cast<unsigned>(!(numbers[i] >= numbers[i - 1])) | static_cast<unsigned>(!(numbers[i] < 1000000.0f));
  return falls == 0;
}

bool isTwoDigitNumber(float number) { return writtenDateOfNumber(number).kind == WrittenDate::Kind::TwoDigitYear; }

}  // namespace

bool CenturyRule::addRising(float first, float last, size_t count) {
  // Where the first and last are dates and nothing between falls, only
  // those two can change a finding (the first against the dates before,
  // the last as the one the next dates follow); the rest are only counted.
  if (count == 0 || !isTwoDigitNumber(first) || !isTwoDigitNumber(last)) return false;
  addNumber(first);
  if (count == 1) return true;
  count_ += count - 2;
  addNumber(last);
  return true;
}

void CenturyRule::addNumbers(std::span<const float> numbers) {
  // A long history's dates mostly rise.
  if (numbers.size() > 2 && neverFall(numbers) && addRising(numbers.front(), numbers.back(), numbers.size())) return;
  // The quick path of addNumber with the rule's state held in locals.
  size_t count = count_;
  int previous = previousNumber_, left = monthLeft_;
  for (const float number : numbers) {
    if (anyTwoDigit_ && number >= 0.0f && number < 1000000.0f) {
      const int n = static_cast<int>(number);
      if (const int step = n - previous; static_cast<float>(n) == number && step > 0 && step <= left) {
        ++count;
        previous = n;
        left -= step;
        continue;
      }
    }
    count_ = count;
    previousNumber_ = previous;
    monthLeft_ = left;
    addNumber(number);
    count = count_;
    previous = previousNumber_;
    left = monthLeft_;
  }
  count_ = count;
  previousNumber_ = previous;
  monthLeft_ = left;
}

DatePlacement CenturyRule::finding() const {
  DatePlacement p;
  p.assumedCentury = in2000s_ ? 2000 : 1900;
  if (!anyTwoDigit_) return p;
  if (centuryForm_) {
    p.centuries = DatePlacement::Centuries::Known;
  } else if (falls_ == 0) {
    p.centuries = DatePlacement::Centuries::Assumed;
  } else if (falls_ == 1 && !in2000s_) {
    p.centuries = DatePlacement::Centuries::Turn;
    p.turnIndex = firstFall_;
    p.doubtfulTurn = !turnLike_;
  } else {
    p.centuries = DatePlacement::Centuries::Unordered;
    p.turnIndex = firstFall_;
  }
  return p;
}

std::optional<CalendarDate> CenturyRule::place(const DatePlacement& p, const WrittenDate& w, size_t index) {
  if (w.kind == WrittenDate::Kind::Calendar) return w.date;
  if (!isTwoDigit(w)) return std::nullopt;
  switch (p.centuries) {
    case DatePlacement::Centuries::Known: return inCentury(w, 1900);
    case DatePlacement::Centuries::Turn: return inCentury(w, index >= p.turnIndex ? 2000 : 1900);
    default: return inCentury(w, p.assumedCentury);
  }
}

DatePlacement placeDates(std::span<const WrittenDate> written, bool in2000s) {
  CenturyRule rule(in2000s);
  for (const WrittenDate& w : written) rule.add(w);
  DatePlacement p = rule.finding();
  p.dates.resize(written.size());
  for (size_t i = 0; i < written.size(); ++i) p.dates[i] = CenturyRule::place(p, written[i], i);
  return p;
}

namespace {

// The last six-digit date before index i.
size_t previousTwoDigit(std::span<const WrittenDate> w, size_t i) {
  while (i > 0 && !isTwoDigit(w[--i])) {
  }
  return i;
}

}  // namespace

std::string placementNote(const DatePlacement& p, std::span<const WrittenDate> w, const DatePlaceName& where) {
  if (p.centuries == DatePlacement::Centuries::Turn) {
    const size_t before = previousTwoDigit(w, p.turnIndex);
    return "six-digit dates carry no century; they fall back from " + std::to_string(w[before].number()) + " (" +
           where(before) + ") to " + std::to_string(w[p.turnIndex].number()) + " (" + where(p.turnIndex) +
           "), so the days up to " + isoText(*p.dates[before]) + " are taken as the 1900s and those from " +
           isoText(*p.dates[p.turnIndex]) + " on as the 2000s";
  }
  if (p.centuries != DatePlacement::Centuries::Assumed || p.assumedCentury != 1900) return {};
  std::optional<CalendarDate> first, last;
  for (size_t i = 0; i < w.size(); ++i) {
    if (!isTwoDigit(w[i]) || !p.dates[i]) continue;
    if (!first) first = p.dates[i];
    last = p.dates[i];
  }
  if (!first || first->year >= 1969) return {};
  return "six-digit dates carry no century and never fall back, so all are taken as the 1900s (" + isoText(*first) +
         " .. " + isoText(*last) + "); --in-2000s takes them as the 2000s";
}

std::string disorderText(const DatePlacement& p, std::span<const WrittenDate> w, const DatePlaceName& where,
                         bool in2000s) {
  const size_t before = previousTwoDigit(w, p.turnIndex);
  std::string s = std::to_string(w[p.turnIndex].number()) + " (" + where(p.turnIndex) + ") follows " +
                  std::to_string(w[before].number()) + " (" + where(before) +
                  "): six-digit dates carry no century and are placed by their order, so they must rise, "
                  "falling back only once, at the turn into the 2000s (991231, then 103)";
  if (p.doubtfulTurn) s += ", not a jump of more than 50 years";
  if (in2000s) s += "; with --in-2000s they may not fall back at all";
  return s;
}

}  // namespace qv
