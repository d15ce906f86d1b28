// The chart engine: loading the table as start-up does, then the chart
// set-up the main menu starts, with a typist that answers each question as
// the dialogue asks it. The typist knows the questions from the chart's own
// prompts and the catalogue row, so an answer that is rejected or asked again
// is named at once, and a prompt the row does not expect is a fault of the
// row, never a guess.
#include "tool/indicators/chart_engine.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string_view>
#include <utility>

#include "chart/chart_questions.h"
#include "chart/chart_setup.h"
#include "chart/draw_chart.h"
#include "chart/moving_average.h"
#include "core/answer_parse.h"
#include "core/console.h"
#include "core/data_file.h"
#include "core/day_ends.h"
#include "core/number_format.h"
#include "core/session.h"
#include "platform/common/cp437.h"
#include "platform/common/key.h"
#include "platform/screen/screen.h"
#include "tool/csv/date_placement.h"
#include "tool/indicators/day_pieces.h"

namespace qv {

namespace {

// Row 25, columns 60 to 80: where the save question and its answers stand.
constexpr int kSaveLineFirstColumn = 60;

std::string quotedText(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string plural(size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string_view menuName(const IndicatorEntry& e) {
  std::string_view label = e.label;
  label.remove_prefix(label.find(". ") + 2);
  while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
  return label;
}

// Where a typed answer came from, for the messages.
struct Origin {
  std::string option;  // "--average", or empty for the indicator's answers
  int answer = 0;      // the indicator's answer number, from 1
};

class Typist : public KeySource {
 public:
  Typist(const ChartAnswers& a, const IndicatorEntry* entry) : answers_(a), entry_(entry) {}

  void attach(Screen& screen) { screen_ = &screen; }

  Key nextKey() override {
    // Every question is answered when it is asked; a key wanted beyond that
    // is a question the typist never heard of.
    if (keys_.empty()) throw std::logic_error("the dialogue read a key no question asked for");
    const Key k = keys_.front();
    keys_.pop_front();
    return k;
  }

  void asked(const QuestionAsked& q) {
    if (q.afterRedo) rejected();
    if (setUpStep_ < kSetUp.size()) return askedInSetUp(q);
    if (q.prompt == kSaveQuestion.prompt) return askedToSave();
    if (saved_) throw std::logic_error("a question after the chart: \"" + std::string(q.prompt) + "\"");
    askedByIndicator(q);
  }

  const std::vector<GivenAnswer>& given() const { return given_; }
  const ScreenImage& picture() const { return picture_; }

 private:
  struct SetUpStep {
    const Question* question;
    const char* option;
  };
  static constexpr std::array<SetUpStep, 4> kSetUp{{{&kAverageQuestion, "--average"},
                                                    {&kCentreQuestion, "--centre"},
                                                    {&kEnvelopeQuestion, "--envelope"},
                                                    {&kIndicatorQuestion, "the indicator number"}}};

  void askedInSetUp(const QuestionAsked& q) {
    const SetUpStep& step = kSetUp[setUpStep_];
    // The set-up asks each question once (a re-ask after "?Redo from start"
    // went to rejected(); the indicator question's own re-ask comes after
    // these steps), so any other prompt here is a fault of this list.
    if (q.prompt != step.question->prompt)
      throw std::logic_error("the chart set-up asked \"" + std::string(q.prompt) + "\"");
    std::string typed;
    switch (setUpStep_) {
      case 0: typed = answers_.average; break;
      case 1: typed = answers_.centre ? "Y" : ""; break;
      case 2: typed = answers_.envelope; break;
      default: typed = std::to_string(answers_.indicator); break;
    }
    type(*step.question, std::move(typed), Origin{step.option, 0});
    ++setUpStep_;
  }

  void askedByIndicator(const QuestionAsked& q) {
    const std::span<const Question> questions = entry_ != nullptr ? entry_->questions : std::span<const Question>{};
    const bool expected = next_ < questions.size() && q.prompt == questions[next_].prompt;
    if (!expected) {
      if (last_ != nullptr && q.prompt == last_->prompt) askedAgain();
      throw std::logic_error("indicator " + std::to_string(answers_.indicator) + " asked \"" + std::string(q.prompt) +
                             "\", which its catalogue row does not list there");
    }
    const size_t used = given_.size();
    if (used >= answers_.answers.size())
      throw AnswerError(indicatorName(answers_.indicator) + ": too few answers: answer " + std::to_string(used + 1) +
                        " is wanted for " + quotedText(q.prompt) + ", and " + plural(used, "was", "were") +
                        " given.\n" + questionList(*entry_));
    given_.push_back(GivenAnswer{static_cast<int>(next_), answers_.answers[used]});
    type(questions[next_], answers_.answers[used], Origin{{}, static_cast<int>(used + 1)});
    ++next_;
    if (next_ == questions.size() && entry_->repeats) next_ = 0;
  }

  void askedToSave() {
    if (given_.size() < answers_.answers.size()) {
      const std::string asks = entry_ == nullptr ? "asks no questions" : "took " + plural(given_.size(), "answer", "answers");
      throw AnswerError(indicatorName(answers_.indicator) + ": too many answers: it " + asks + " of the " +
                        std::to_string(answers_.answers.size()) + " given." +
                        (entry_ != nullptr ? "\n" + questionList(*entry_) : std::string{}));
    }
    // The screen as the save question finds it, without that question.
    picture_ = screen_->image();
    for (int y = 192; y < 200; ++y)
      for (int column = kSaveLineFirstColumn; column <= 80; ++column) picture_.setRun(8 * (column - 1), y, 0);
    saved_ = true;
    type(kSaveQuestion, "", Origin{"the save question", 0});
  }

  // The answer just typed met "?Redo from start" (after "Overflow" for a number out of range).
  [[noreturn]] void rejected() const {
    const NumericAnswer n = parseNumericAnswer(lastTyped_);
    std::string why;
    if (last_->kind == AnswerKind::Text)
      why = "is not one text answer (a comma or a closing quote ends it)";
    else if (n.status == NumberStatus::Overflow)
      why = "is beyond the single-precision range (the workstation says Overflow)";
    else
      why = "is not a number";
    throw AnswerError(about() + ": the answer " + quotedText(lastTyped_) + " to " + quotedText(last_->prompt) + " " +
                      why + "; the workstation answers ?Redo from start" + listing());
  }

  // The dialogue asked the same question again: it does not take the answer.
  [[noreturn]] void askedAgain() const {
    std::string takes;
    if (!last_->takes.empty()) takes = "; it takes " + std::string(last_->takes);
    throw AnswerError(about() + ": the answer " + quotedText(lastTyped_) + " to " + quotedText(last_->prompt) +
                      " is not taken: the workstation asks again" + takes + listing());
  }

  std::string about() const {
    if (!lastOrigin_.option.empty()) return lastOrigin_.option;
    return indicatorName(answers_.indicator) + ", answer " + std::to_string(lastOrigin_.answer);
  }
  std::string listing() const {
    return lastOrigin_.option.empty() && entry_ != nullptr ? ".\n" + questionList(*entry_) : std::string{};
  }

  void type(const Question& q, std::string typed, Origin origin) {
    last_ = &q;
    lastTyped_ = typed;
    lastOrigin_ = std::move(origin);
    // Typed as a line of answers is: UTF-8 mapped to code page 437.
    const std::string bytes = utf8ToCp437(typed);
    if (bytes.size() > kMaxAnswerLength)
      throw AnswerError(about() + ": the answer to " + quotedText(q.prompt) + " is longer than the " +
                        std::to_string(kMaxAnswerLength) + " characters the workstation takes");
    for (char c : bytes) {
      const auto b = static_cast<uint8_t>(c);
      if (b < 0x20 && b != '\t')
        throw AnswerError(about() + ": the answer to " + quotedText(q.prompt) + " holds a control character");
      keys_.push_back(Key{Key::Kind::Char, b});
    }
    keys_.push_back(Key{Key::Kind::Enter, 0});
  }

  const ChartAnswers& answers_;
  const IndicatorEntry* entry_;
  Screen* screen_ = nullptr;
  std::deque<Key> keys_;
  size_t setUpStep_ = 0;
  size_t next_ = 0;  // the indicator's question expected next
  bool saved_ = false;
  std::vector<GivenAnswer> given_;
  const Question* last_ = nullptr;
  std::string lastTyped_;
  Origin lastOrigin_;
  ScreenImage picture_;
};

// Indicator 19 has no computation: the chart draws the line the series holds.
constexpr int kHeldLineIndicator = 19;

// A named line as the chart holds it for the table's days 1..dayCount.
struct HeldLine {
  Series value{};
  Series thrust{};
  std::vector<bool> undefined;  // by day 0..dayCount: no value of its own
};

// Computes the line over the file's days up to the table's last and keeps
// the table's days. An undefined day shows the value of the day before it
// (0 before the first defined day), as a menu indicator's day without a
// result does; its CSV cell stays empty.
HeldLine holdBreadthLine(const BreadthLineChoice& choice, const std::vector<DayRow>& fileDays, size_t firstTableDay,
                         int dayCount) {
  const auto days = static_cast<size_t>(std::clamp(dayCount, 0, kMaxDays));
  const size_t end = std::min(fileDays.size(), firstTableDay + days);
  const BreadthLine line = computeBreadthLine(choice, std::span<const DayRow>(fileDays.data(), end));
  HeldLine h;
  h.undefined.assign(days + 1, false);
  float lastValue = 0.0f;
  for (size_t i = 0; i < end; ++i) {
    const bool undefined = std::isnan(line.value[i]);
    if (!undefined) lastValue = line.value[i];
    if (i < firstTableDay) continue;
    const size_t d = i - firstTableDay + 1;
    h.value[d] = lastValue;
    h.thrust[d] = undefined || line.thrust.empty() ? 0.0f : line.thrust[i];
    h.undefined[d] = undefined;
  }
  return h;
}

// The first of file days 0..end dated `from` or later; `end` when there is none.
size_t firstDayFrom(const FileDates& dates, size_t end, const CalendarDate& from) {
  for (size_t i = 0; i < end; ++i)
    if (dates[i] && *dates[i] >= from) return i;
  return end;
}

// The days-back answer, as typed.
std::optional<float> typedWindow(const DaySelection& sel) {
  if (!sel.daysBack) return std::nullopt;
  const NumericAnswer n = parseNumericAnswer(*sel.daysBack);
  if (n.status != NumberStatus::Ok)
    throw AnswerError("--days-back: the answer " + quotedText(*sel.daysBack) +
                      " to \"How many days back to use?(<ENTER>== ALL):\" is not a number; the workstation "
                      "answers ?Redo from start");
  return n.value;
}

// Every day of the file: where it ends and its calendar date, centuries
// placed as export places them. Only each day's first field, its date, is
// read; where days end is the loader's own finding.
struct EveryDay {
  FileDates dates;
  std::vector<size_t> ends;
};
EveryDay everyDay(std::string_view bytes) {
  DayEnds found = findDayEnds(bytes, {});
  DataCursor in{std::string_view{}};
  in.data = bytes.substr(0, found.dataSize);
  std::vector<WrittenDate> written;
  written.reserve(found.dayCount);
  for (size_t day = 0; day < found.dayCount; ++day) {
    in.pos = day == 0 ? 0 : found.ends[day - 1];
    written.push_back(writtenDateOfNumber(readDayField(in)));
  }
  return {placeDates(written, false).dates, std::move(found.ends)};
}

FileDates slice(const FileDates& all, size_t first, size_t count) {
  return FileDates(all.begin() + static_cast<std::ptrdiff_t>(first),
                   all.begin() + static_cast<std::ptrdiff_t>(first + count));
}

// The table's dates as written, and whether they alone give their
// centuries: none is six-digit, or one carries its century (CYYMMDD).
struct TableWritten {
  std::vector<WrittenDate> dates;
  bool twoDigit = false, centuryForm = false;
  bool ownYears() const { return !twoDigit || centuryForm; }
};

TableWritten tableWritten(const Session& s, size_t count) {
  TableWritten t;
  t.dates.reserve(count);
  for (int row = 1; row <= static_cast<int>(count); ++row) {
    t.dates.push_back(writtenDateOfNumber(s.days[row].date));
    t.twoDigit = t.twoDigit || t.dates.back().kind == WrittenDate::Kind::TwoDigitYear;
    t.centuryForm = t.centuryForm || t.dates.back().centuryDigit;
  }
  return t;
}

// The calendar dates of the table's days (file days first .. first + count - 1),
// as placing the whole file's dates gives them. A date with its century
// (CYYMMDD) decides every date's century where it stands, and dates of the
// table that all carry a year of their own need no other day, so then only
// the table's days are looked at; six-digit dates without one are placed by
// where the whole file falls back, so the whole file is read for them.
FileDates tableDates(const Session& s, size_t first, size_t count) {
  const TableWritten t = tableWritten(s, count);
  if (t.ownYears()) return placeDates(t.dates, false).dates;
  return slice(everyDay(std::string_view(s.history.dataBytes)).dates, first, count);
}

// Loads the file as start-up does, cut after the last day dated `to` or
// earlier: loading then keeps the 500 days ending there. Then the days-back
// window, typed or counted from the first day dated `from` or later. Every
// day's date, placed over the whole file, is returned.
FileDates loadDated(Session& s, FileBytes bytes, const DaySelection& sel, const EngineNote& note) {
  // A fault of the file is told before one of the answers.
  EveryDay every = everyDay(bytes);
  const FileDates& dates = every.dates;
  const std::vector<size_t>& dayEnds = every.ends;
  std::optional<float> window = typedWindow(sel);
  size_t end = dayEnds.size();
  if (sel.to) {
    end = 0;
    for (size_t i = 0; i < dayEnds.size(); ++i)
      if (dates[i] && *dates[i] <= *sel.to) end = i + 1;
    if (end == 0) throw DaySelectionError("no day is dated " + isoText(*sel.to) + " or earlier");
    bytes.keep(dayEnds[end - 1]);
  }
  if (sel.from) {
    const size_t first = firstDayFrom(dates, end, *sel.from);
    if (first == end)
      throw DaySelectionError("no day is dated " + isoText(*sel.from) + " or later" +
                              (sel.to ? " and " + isoText(*sel.to) + " or earlier" : std::string{}));
    const size_t count = end - first;
    if (count > static_cast<size_t>(kMaxDays) && note) {
      const std::optional<CalendarDate> start = dates[end - kMaxDays];
      note(std::to_string(count) + " days are dated from " + isoText(*sel.from) + "; the table holds the last " +
           std::to_string(kMaxDays) + (start ? ", from " + isoText(*start) : std::string{}));
    }
    window = static_cast<float>(std::min(count, static_cast<size_t>(kMaxDays)));
  }
  loadDataFile(s, std::move(bytes), {});
  if (window) applyDaysBackWindow(s, *window);
  return std::move(every.dates);
}

// The days loading keeps: row 0's and the table's.
constexpr size_t kLoadedDays = static_cast<size_t>(kMaxDays) + 1;

// Whether the file's last day looks dated with its century (CYYMMDD), from
// its last bytes: then the table's dates need no other day's, and reading
// every day's date as the days are counted would be time lost. Only a
// guess at what is quicker: a wrong one costs time, never a result.
bool lastDateLooksCentury(PieceSource& source) {
  char tail[256];
  std::string_view t(tail, source.readLast(tail, sizeof tail));
  t = t.substr(0, t.find(kEndOfDataMark));
  // The last day's six lines: its date is the line after the seventh line feed from the end.
  size_t at = t.size();
  for (int k = 0; k < 7; ++k) {
    if (at == 0) return false;
    at = t.rfind('\n', at - 1);
    if (at == std::string_view::npos) return false;
  }
  std::string_view line = t.substr(at + 1);
  line = line.substr(0, line.find('\r'));
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line.size() == 7 && line.front() == '1' &&
         std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// loadDated and tableDates over a file read in pieces: the days the table
// takes are kept as they go by, and every day's date is read only where
// the selection is by date, or the table's dates take their centuries from
// the days before them. The dates and days are those of the whole file's
// reading; the table's dates are returned.
FileDates loadInPieces(Session& s, PieceSource& source, const DaySelection& sel, const EngineNote& note,
                       size_t pieceBytes, std::vector<DayRow>* fileDays, size_t& firstTableDay) {
  const bool byDate = sel.to || sel.from;
  DayRun run;
  std::vector<float> numbers;  // by day, when the selection is by date
  // Where the table's six-digit dates may take their centuries from the
  // whole file, the rule is told every day's date as the days are counted,
  // until a date with its century settles it.
  CenturyRule everyDate(false);
  bool readDates = !byDate && !lastDateLooksCentury(source);
  size_t ruled = 0;
  // A fault of the file is told before one of the answers. The days kept
  // are in the last piece and the one before it (but where pieces are
  // short or days long: then read again), so the other pieces' day ends
  // are listed only for their dates.
  const size_t total = readDayPieces(source, byDate ? SIZE_MAX : 0, [&](const DayPiece& p) {
    if (byDate) run.add(p, kLoadedDays);
    else if (p.last) run.addLast(p, kLoadedDays);
    if (byDate)
      for (size_t k = 0; k < p.days; ++k) numbers.push_back(p.dateNumber(k));
    if (readDates) {
      if (!p.datesRise) {
        everyDate.addNumbers(p.dates);
      } else if (!everyDate.addRising(p.dates.front(), p.dates.back(), p.days)) {
        std::vector<float> all;  // the first or last no date: all of them, then
        findDayEndsAndDates(p.data, all);
        everyDate.addNumbers(all);
      }
      ruled += p.days;
      readDates = !everyDate.settled();
    }
    if (fileDays != nullptr && p.days > 0) {
      const DataFileDays read = readDataFileDays(p.data);
      fileDays->insert(fileDays->end(), read.days.begin(), read.days.end());
    }
    return true;
  }, pieceBytes, byDate ? SIZE_MAX : kLoadedDays + 1, &readDates);
  std::optional<float> window = typedWindow(sel);
  if (run.ends.size() < std::min(total, kLoadedDays)) {
    source.rewind();
    run = DayRun{};
    readDayPieces(source, kLoadedDays + 1, [&run](const DayPiece& p) {
      run.add(p, kLoadedDays);
      return true;
    }, pieceBytes);
  }

  size_t end = total;
  std::optional<DatePlacement> placing;
  auto dateOf = [&](size_t i) { return CenturyRule::place(*placing, writtenDateOfNumber(numbers[i]), i); };
  if (byDate) {
    CenturyRule rule(false);
    for (float n : numbers) rule.add(writtenDateOfNumber(n));
    placing = rule.finding();
    if (sel.to) {
      end = 0;
      for (size_t i = 0; i < total; ++i)
        if (const std::optional<CalendarDate> d = dateOf(i); d && *d <= *sel.to) end = i + 1;
      if (end == 0) throw DaySelectionError("no day is dated " + isoText(*sel.to) + " or earlier");
    }
    if (sel.from) {
      size_t first = 0;
      for (; first < end; ++first)
        if (const std::optional<CalendarDate> d = dateOf(first); d && *d >= *sel.from) break;
      if (first == end)
        throw DaySelectionError("no day is dated " + isoText(*sel.from) + " or later" +
                                (sel.to ? " and " + isoText(*sel.to) + " or earlier" : std::string{}));
      const size_t count = end - first;
      if (count > static_cast<size_t>(kMaxDays) && note) {
        const std::optional<CalendarDate> start = dateOf(end - kMaxDays);
        note(std::to_string(count) + " days are dated from " + isoText(*sel.from) + "; the table holds the last " +
             std::to_string(kMaxDays) + (start ? ", from " + isoText(*start) : std::string{}));
      }
      window = static_cast<float>(std::min(count, static_cast<size_t>(kMaxDays)));
    }
    if (end < total) {
      // The days up to the cut, read again.
      source.rewind();
      run = DayRun{};
      readDayPieces(source, SIZE_MAX, [&](const DayPiece& p) {
        run.add(p, kLoadedDays, end);
        return p.firstDay + p.days < end;
      }, pieceBytes);
    }
  }

  const size_t firstHeld = run.firstDay;
  loadDataFile(s, std::move(run.bytes), {});
  s.days.fileDayCount = static_cast<int>(end);
  if (window) applyDaysBackWindow(s, *window);
  const size_t first = firstHeld + s.history.firstTableDay;
  firstTableDay = first;
  const auto count = static_cast<size_t>(std::clamp(s.days.dayCount, 0, kMaxDays));

  FileDates dates(count);
  if (placing) {
    for (size_t row = 0; row < count; ++row) dates[row] = dateOf(first + row);
    return dates;
  }
  // As tableDates: the days before the table are read only when the
  // table's own dates leave their centuries open.
  const TableWritten t = tableWritten(s, count);
  if (t.ownYears()) return placeDates(t.dates, false).dates;
  // Every day's date was told where the table ends the file, as it does
  // without a selection by date (or where a date with its century settled
  // the rule before).
  if (!byDate && first + count == total && (ruled == total || everyDate.settled())) {
    const DatePlacement found = everyDate.finding();
    for (size_t row = 0; row < count; ++row) dates[row] = CenturyRule::place(found, t.dates[row], first + row);
    return dates;
  }
  CenturyRule rule(false);
  source.rewind();
  readDayPieces(source, SIZE_MAX, [&rule, first](const DayPiece& p) {
    const size_t days = std::min(p.days, first - std::min(first, p.firstDay));
    for (size_t k = 0; k < days; ++k) rule.add(writtenDateOfNumber(p.dateNumber(k)));
    return p.firstDay + p.days < first;
  }, pieceBytes);
  for (const WrittenDate& w : t.dates) rule.add(w);
  const DatePlacement found = rule.finding();
  for (size_t row = 0; row < count; ++row) dates[row] = CenturyRule::place(found, t.dates[row], first + row);
  return dates;
}

}  // namespace

std::string indicatorName(int number) {
  std::string s = "indicator " + std::to_string(number);
  if (const IndicatorEntry* e = catalogueEntry(static_cast<float>(number))) s += " (" + std::string(menuName(*e)) + ")";
  return s;
}

std::string questionLines(const IndicatorEntry& e) {
  std::string s;
  int k = 0;
  for (const Question& q : e.questions) {
    s += "  " + std::to_string(++k) + ". " + quotedText(q.prompt) + "  ";
    s += q.kind == AnswerKind::Number ? "number: " : "text: ";
    s += std::string(q.sets) + "; empty: " + std::string(q.empty);
    if (!q.takes.empty()) s += "; takes " + std::string(q.takes);
    s += "\n";
  }
  return s;
}

std::string questionList(const IndicatorEntry& e) {
  std::string s = "Its questions, in order";
  s += e.repeats ? " (the last one's answer Y asks them all again):\n" : ":\n";
  return s + questionLines(e) + "Usual answers: --answers \"" + std::string(e.usualAnswers) + "\"\n";
}

ChartOutcome runChart(std::string fileBytes, const DaySelection& selection, const ChartAnswers& answers,
                      const EngineNote& note) {
  return runChart(FileBytes(std::move(fileBytes)), selection, answers, note);
}

namespace {

// What loading leaves for the chart besides the session: the table's dates
// and a named line held for its days.
struct Loaded {
  FileDates dates;  // of the table's days, rows 1..
  std::optional<HeldLine> held;
};
using Load = std::function<Loaded(Session&, const ChartAnswers&)>;

ChartOutcome chartOf(const ChartAnswers& given, const Load& load);

}  // namespace

ChartOutcome runChart(FileBytes fileBytes, const DaySelection& selection, const ChartAnswers& given,
                      const EngineNote& note) {
  return chartOf(given, [&](Session& s, const ChartAnswers& answers) {
    // As start-up loads it, reading only the days the table takes; a cut at a
    // date needs every day's date first.
    // (the dates of the uncut file, as export places them).
    Loaded l;
    std::vector<DayRow> fileDays;  // for a named line: every day's breadth
    if (answers.breadthLine) fileDays = std::move(readDataFileDays(fileBytes.view()).days);
    size_t tableDays = 0;
    if (selection.to || selection.from) {
      const FileDates every = loadDated(s, std::move(fileBytes), selection, note);
      tableDays = static_cast<size_t>(std::clamp(s.days.dayCount, 0, kMaxDays));
      l.dates = slice(every, s.history.firstTableDay, tableDays);
    } else {
      loadDataFile(s, std::move(fileBytes), {});
      if (const std::optional<float> window = typedWindow(selection)) applyDaysBackWindow(s, *window);
      tableDays = static_cast<size_t>(std::clamp(s.days.dayCount, 0, kMaxDays));
      l.dates = tableDates(s, s.history.firstTableDay, tableDays);
    }
    if (answers.breadthLine)
      l.held = holdBreadthLine(*answers.breadthLine, fileDays, s.history.firstTableDay, s.days.dayCount);
    return l;
  });
}

ChartOutcome runChart(PieceSource& source, const DaySelection& selection, const ChartAnswers& given,
                      const EngineNote& note, size_t pieceBytes) {
  return chartOf(given, [&](Session& s, const ChartAnswers& answers) {
    Loaded l;
    // A named line runs over every day before the table's last: their
    // values are read, not their bytes kept.
    std::vector<DayRow> fileDays;
    size_t first = 0;
    l.dates = loadInPieces(s, source, selection, note, pieceBytes, answers.breadthLine ? &fileDays : nullptr, first);
    if (answers.breadthLine) l.held = holdBreadthLine(*answers.breadthLine, fileDays, first, s.days.dayCount);
    return l;
  });
}

namespace {

ChartOutcome chartOf(const ChartAnswers& given, const Load& load) {
  ChartAnswers answers = given;
  // A named line is drawn as indicator 19 draws: the line the series holds.
  if (answers.breadthLine) answers.indicator = kHeldLineIndicator;
  const IndicatorEntry* entry = catalogueEntry(static_cast<float>(answers.indicator));
  Typist typist(answers, entry);
  NullPresenter presenter;
  Screen screen(typist, presenter);
  typist.attach(screen);
  Console console(screen);
  Session s(console);

  Loaded loaded = load(s, answers);
  const FileDates& dates = loaded.dates;
  const size_t tableDays = dates.size();
  std::optional<HeldLine>& held = loaded.held;
  if (held) {
    s.indicatorSeries = held->value;
    s.chart.lineName = breadthLineChartName(*answers.breadthLine);
  }

  console.listenToQuestions([&typist](const QuestionAsked& q) { typist.asked(q); });
  // Main-menu choice 2: the set-up, the indicator, the chart and its save question.
  setUpChart(s);

  ChartOutcome out;
  out.days = s.days;
  out.indicator = s.indicatorSeries;
  out.average = s.movingAverage;
  out.upperEnvelope = s.upperEnvelope;
  out.lowerEnvelope = s.lowerEnvelope;
  out.firstAveragedDay = firstAveragedDay(s.days.dayCount, s.chart.averagePeriod, s.chart.centreAverage == "Y");
  out.picture = typist.picture();
  // The chart said once more, to be kept: the same session gives the same
  // marks (the envelopes are filled again from the same average).
  if (answers.keepDrawing) drawChartOn(s, out.drawing);
  out.dates.assign(tableDays + 1, std::nullopt);
  for (size_t d = 1; d < out.dates.size(); ++d) out.dates[d] = dates[d - 1];
  if (held) {
    out.leadIn = std::move(held->undefined);
    out.readsBreadth = true;
    if (answers.breadthLine->entry->hasThrust) out.thrust = held->thrust;
  } else if (entry != nullptr) {
    out.leadIn = leadInDays(*entry, typist.given(), s.days.dayCount);
    out.readsBreadth = readsBreadth(*entry, typist.given());
  } else {
    out.leadIn.assign(static_cast<size_t>(std::clamp(s.days.dayCount, 0, kMaxDays)) + 1, false);
  }
  return out;
}

}  // namespace

}  // namespace qv
