// Test support for the indicators of the smoothed, window statistics and
// run-count families: a day table built from a few fields, one computation
// run with scripted answers on freshly cleared series, the prompts it asked
// (where and with what text), and the checks every hostile answer must pass.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/session.h"
#include "platform/screen/presenter.h"
#include "platform/screen/screen.h"
#include "support/price_days.h"
#include "support/scripted_keys.h"

namespace qv::test::scripted {

using DayValues = PriceDay;

// A day whose three prices are all `price`.
inline DayValues flatDay(float price, float advances = 0.0f, float declines = 0.0f) {
  return {price, price, price, advances, declines};
}

// Where the cursor stood when an answer was read, and the row's text up to it.
struct AskedPrompt {
  int row = 0;
  int column = 0;
  std::string text;
};

class PromptRecorder : public NullPresenter {
 public:
  void awaitingAnswer(const ScreenModel& m) override {
    const auto& cells = m.text[static_cast<size_t>(m.cursorRow - 1)];
    asked.push_back({m.cursorRow, m.cursorColumn,
                     std::string(cells.begin(), cells.begin() + (m.cursorColumn - 1))});
  }
  std::vector<AskedPrompt> asked;
};

// One computation on a table of days, with the answers typed in order.
struct IndicatorRun {
  IndicatorRun(const std::vector<DayValues>& days, const std::vector<std::string>& answers,
               std::optional<DayValues> row0 = std::nullopt)
      : keys(answers) {
    DayTable& t = session.days;
    t.dayCount = static_cast<int>(days.size());
    for (size_t d = 0; d < days.size(); ++d) t.rows[d + 1] = rowOf(days[d]);
    if (row0) t.rows[0] = rowOf(*row0);
  }

  // As the chart's catalogue does: every series the computations use reads zero.
  void run(void (*compute)(Session&)) {
    for (Series* s : series()) s->fill(0.0f);
    compute(session);
  }

  std::array<Series*, 7> series() { return computedSeries(session); }

  float operator[](int day) const { return session.indicatorSeries[static_cast<size_t>(day)]; }
  std::vector<float> days(int first, int last) const {
    std::vector<float> v;
    for (int d = first; d <= last; ++d) v.push_back((*this)[d]);
    return v;
  }
  // Row `r` (1..25) of the text screen.
  std::string row(int r) const {
    const auto& cells = screen.model().text[static_cast<size_t>(r - 1)];
    return std::string(cells.begin(), cells.end());
  }
  bool screenBlank() const {
    for (int r = 1; r <= 25; ++r) {
      if (row(r) != std::string(80, ' ')) return false;
    }
    return true;
  }

  ScriptedKeys keys;
  PromptRecorder presenter;
  Screen screen{keys, presenter};
  Console console{screen};
  Session session{console};
};

// 500 days of varied data: rising and falling closes, repeated closes,
// zero-range days, days without declines, one day of zero prices.
inline std::vector<DayValues> longHistory(int count = 500) {
  std::vector<DayValues> v;
  float close = 0.0f;
  for (int d = 1; d <= count; ++d) {
    const float high = static_cast<float>(200 + (d * 7) % 23 + d / 10);
    const float range = d % 17 == 0 ? 0.0f : static_cast<float>(1 + d % 5);
    const float low = high - range;
    if (d % 11 != 0) close = low + range * static_cast<float>(d % 3) * 0.5f;
    const float advances = static_cast<float>(500 + (d * 37) % 400);
    const float declines = d % 19 == 0 ? 0.0f : static_cast<float>(300 + (d * 53) % 300);
    v.push_back(d == 250 ? DayValues{0.0f, 0.0f, 0.0f, advances, declines}
                         : DayValues{high, low, close, advances, declines});
  }
  return v;
}

// After any answer: no NaN or infinity in any series, slot 0 of the result
// untouched, nothing above DayCount, the day table unchanged, every scripted
// answer used.
inline void expectSoundResult(IndicatorRun& r, const DayTable& before, const std::string& what) {
  SCOPED_TRACE(what);
  for (Series* s : r.series()) {
    for (size_t i = 0; i < s->size(); ++i) ASSERT_TRUE(std::isfinite((*s)[i])) << "slot " << i;
  }
  EXPECT_EQ(r[0], 0.0f);
  for (int d = r.session.days.dayCount + 1; d <= 500; ++d) ASSERT_EQ(r[d], 0.0f) << "slot " << d;
  const DayTable& after = r.session.days;
  EXPECT_EQ(after.dayCount, before.dayCount);
  for (size_t i = 0; i < after.rows.size(); ++i) {
    const DayRow& a = after.rows[i];
    const DayRow& b = before.rows[i];
    ASSERT_TRUE(a.high == b.high && a.low == b.low && a.close == b.close && a.advances == b.advances &&
                a.declines == b.declines && a.totalIssues == b.totalIssues && a.midPrice == b.midPrice)
        << "row " << i;
  }
  EXPECT_EQ(r.keys.pending(), 0u);
}

// Days first.. of the result against hand-checked values.
inline void expectDays(const IndicatorRun& r, int first, const std::vector<float>& expected,
                       float tolerance = 2e-5f) {
  for (size_t i = 0; i < expected.size(); ++i) {
    const int day = first + static_cast<int>(i);
    EXPECT_NEAR(r[day], expected[i], tolerance) << "day " << day;
  }
}

// Day counts no question checks: negative, zero, fractional, past the table, huge.
inline const std::vector<std::string>& hostileDayCounts() {
  static const std::vector<std::string> counts = {"-5",  "-1",  "-0.5", "0",     "0.4",   "0.5",
                                                  "1",   "2.5", "3",    "499",   "500",   "501",
                                                  "1E30", "-1E30", "32767", "40000", "1E7", "-32768"};
  return counts;
}

}  // namespace qv::test::scripted

namespace qv::test::scripted {

// One computation's answers around the day count: `before` it, then the
// count, then `after` it.
struct HostileCase {
  const char* name;
  void (*compute)(Session&);
  std::vector<std::string> before;
  std::vector<std::string> after;
};

// Every hostile day count on an empty, a one-day, a three-day and a 500-day
// table (the last with a real day in row 0) must give a sound result.
inline void expectSoundForHostileCounts(const HostileCase& c) {
  const std::vector<DayValues> history = longHistory();
  const std::vector<std::vector<DayValues>> tables = {
      {}, {history[0]}, {history[0], history[1], history[2]}, history};
  for (const auto& table : tables) {
    for (const std::string& n : hostileDayCounts()) {
      std::vector<std::string> answers = c.before;
      answers.push_back(n);
      answers.insert(answers.end(), c.after.begin(), c.after.end());
      const auto row0 = table.size() == history.size() ? std::optional<DayValues>(history[1]) : std::nullopt;
      IndicatorRun r(table, answers, row0);
      const DayTable before = r.session.days;
      r.run(c.compute);
      expectSoundResult(r, before, std::string(c.name) + " N=" + n + " days=" + std::to_string(table.size()));
    }
  }
}

}  // namespace qv::test::scripted
