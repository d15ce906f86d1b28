// Test support for the indicator computations: small day tables written as
// (high, low, close, advances, declines) rows, a run of one computation over
// scripted answers, and the checks that hold for every run (the day table
// and the moving average untouched, no value without a result stored).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/session.h"
#include "platform/screen/presenter.h"
#include "platform/screen/screen.h"
#include "platform/common/program_end.h"
#include "support/price_days.h"
#include "support/scripted_keys.h"

namespace qv::test {

// Days 1..n from `days`; row 0 holds `before` (the day before a days-back
// window) or stays zero as after a load without one.
inline void setDays(Session& s, const std::vector<PriceDay>& days, std::optional<PriceDay> before = {}) {
  s.days = DayTable{};
  if (before) s.days.rows[0] = rowOf(*before);
  for (size_t i = 0; i < days.size(); ++i) s.days.rows[i + 1] = rowOf(days[i]);
  s.days.dayCount = static_cast<int>(days.size());
}

// A long, irregular table with every kind of bad day mixed in: zero ranges,
// closes outside the range, days without advances or declines, negative
// breadth. Deterministic.
inline std::vector<PriceDay> roughDays(int n) {
  std::vector<PriceDay> out;
  uint32_t state = 12345u;
  auto next = [&]() {
    state = state * 1103515245u + 12345u;
    return static_cast<float>((state >> 16) & 0x7fffu) / 32768.0f;  // 0 .. 1
  };
  float level = 1800.0f;
  for (int i = 1; i <= n; ++i) {
    level = level + (next() - 0.5f) * 30.0f;
    PriceDay d;
    d.low = level - next() * 20.0f;
    d.high = level + next() * 20.0f;
    d.close = d.low + (d.high - d.low) * next();
    d.advances = std::floor(next() * 1200.0f);
    d.declines = std::floor(next() * 1200.0f);
    switch (i % 17) {
      case 3: d.high = d.low = d.close = level; break;          // zero range
      case 5: d.close = d.low - 5.0f; break;                     // close below the low
      case 7: d.close = d.high + 5.0f; break;                    // close above the high
      case 11: d.advances = d.declines = 0.0f; break;            // no breadth
      case 13: d.advances = -d.advances; break;                  // bad breadth
      default: break;
    }
    out.push_back(d);
  }
  return out;
}

// What the screen showed: the 25 text rows and the cursor.
struct Screenshot {
  std::vector<std::string> rows = std::vector<std::string>(25, std::string(80, ' '));
  int cursorRow = 1;
  int cursorColumn = 1;

  bool blank() const {
    for (const auto& r : rows)
      if (r.find_first_not_of(' ') != std::string::npos) return false;
    return true;
  }
  // Whether every row but `row` is blank.
  bool blankBut(int row) const {
    for (size_t r = 0; r < rows.size(); ++r)
      if (static_cast<int>(r) + 1 != row && rows[r].find_first_not_of(' ') != std::string::npos) return false;
    return true;
  }
  std::string textAt(int row, int column, size_t length) const {
    return rows[static_cast<size_t>(row - 1)].substr(static_cast<size_t>(column - 1), length);
  }
};

inline Screenshot shotOf(const ScreenModel& m) {
  Screenshot s;
  for (size_t r = 0; r < s.rows.size(); ++r) s.rows[r].assign(m.text[r].begin(), m.text[r].end());
  s.cursorRow = m.cursorRow;
  s.cursorColumn = m.cursorColumn;
  return s;
}

// Keeps the screen as each question waits for its answer, and the screen as
// it stood just before each clearing.
class RecordingPresenter : public Presenter {
 public:
  void awaitingAnswer(const ScreenModel& m) override { questions.push_back(shotOf(m)); }
  void changed(const ScreenModel& m) override {
    Screenshot now = shotOf(m);
    if (now.blank() && !current.blank()) beforeClears.push_back(current);
    current = std::move(now);
  }
  std::vector<Screenshot> questions;
  std::vector<Screenshot> beforeClears;
  Screenshot current;
};

// One computation over scripted answers, on a text screen that starts blank
// as the chart's dispatch leaves it.
struct IndicatorRun {
  struct Bundle {
    explicit Bundle(const std::vector<std::string>& answers) : keys(answers) {}
    ScriptedKeys keys;
    RecordingPresenter presenter;
    Screen screen{keys, presenter};
    Console console{screen};
    Session session{console};
  };

  explicit IndicatorRun(const std::vector<std::string>& answers) : b(std::make_unique<Bundle>(answers)) {}

  Session& session() { return b->session; }
  const Series& series() const { return b->session.indicatorSeries; }
  float operator[](int slot) const { return series()[static_cast<size_t>(slot)]; }
  const std::vector<Screenshot>& questions() const { return b->presenter.questions; }
  const std::vector<Screenshot>& beforeClears() const { return b->presenter.beforeClears; }
  Screenshot screenNow() const { return shotOf(b->screen.model()); }

  // Runs the computation; true when it returned, false when the answers ran
  // out while it was still asking.
  bool run(void (*compute)(Session&)) {
    try {
      compute(b->session);
      return true;
    } catch (const ProgramEnd&) {
      return false;
    }
  }
  size_t unreadKeys() const { return b->keys.pending(); }

  std::unique_ptr<Bundle> b;
};

// Question `q` showed `prompt` and "? " at (row, column) with the cursor
// after it.
inline void expectQuestion(const Screenshot& q, int row, int column, const std::string& prompt) {
  const std::string shown = prompt + "? ";
  EXPECT_EQ(q.textAt(row, column, shown.size()), shown);
  EXPECT_EQ(q.cursorRow, row);
  EXPECT_EQ(q.cursorColumn, column + static_cast<int>(shown.size()));
}

inline bool allFinite(const Series& s) {
  for (float v : s)
    if (!std::isfinite(v)) return false;
  return true;
}

// Expects slots first..last (inclusive) of `s` to be `values` in order.
inline void expectSlots(const Series& s, int first, const std::vector<float>& values) {
  for (size_t k = 0; k < values.size(); ++k) {
    const int slot = first + static_cast<int>(k);
    EXPECT_FLOAT_EQ(s[static_cast<size_t>(slot)], values[k]) << "slot " << slot;
  }
}

// One computation's answers on a small table and the slots 1, 2, ... it must give.
using Compute = void (*)(Session&);
struct SeriesCase {
  const char* name;
  Compute compute;
  std::vector<PriceDay> days;
  std::vector<std::string> answers;
  std::vector<float> expected;
  std::optional<PriceDay> before = {};  // row 0, the day before a days-back window
};
inline void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.name; }

inline void expectCase(const SeriesCase& c) {
  IndicatorRun r(c.answers);
  setDays(r.session(), c.days, c.before);
  ASSERT_TRUE(r.run(c.compute));
  EXPECT_EQ(r.unreadKeys(), 0u);
  expectSlots(r.series(), 1, c.expected);
}

inline std::vector<PriceDay> repeated(int n, PriceDay d) { return std::vector<PriceDay>(static_cast<size_t>(n), d); }
inline std::vector<float> times(int n, float v) { return std::vector<float>(static_cast<size_t>(n), v); }
inline std::vector<float> join(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Day counts no table can use as they stand: negative (-1 gives no weight),
// zero, fractional, past the table, and far beyond any table.
inline const std::vector<std::string>& hostileDayCounts() {
  static const std::vector<std::string> counts = {"-1",  "-5",  "-0.5", "-2.5", "0",     "0.4",    "0.5",    "2.5",
                                                  "499", "500", "501",  "1E30", "-1E30", "3.4E38", "-3.4E38"};
  return counts;
}

// Runs `compute` with `answers` over `days` (row 0 holding a real day) and
// expects a sound outcome: every slot of every series a number, the day
// table, DayCount and the moving average untouched.
inline void expectSoundRun(void (*compute)(Session&), const std::vector<std::string>& answers,
                           const std::vector<PriceDay>& days) {
  IndicatorRun r(answers);
  Session& s = r.session();
  setDays(s, days, days.empty() ? std::nullopt : std::optional<PriceDay>(days.back()));
  for (size_t k = 0; k < s.movingAverage.size(); ++k) s.movingAverage[k] = static_cast<float>(k) + 0.5f;
  const Series average = s.movingAverage;
  const DayTable table = s.days;
  r.run(compute);
  std::string shown;
  for (const auto& a : answers) shown += "[" + a + "]";
  EXPECT_EQ(std::memcmp(table.rows.data(), s.days.rows.data(), sizeof table.rows), 0) << shown;
  EXPECT_EQ(s.days.dayCount, table.dayCount) << shown;
  EXPECT_EQ(s.movingAverage, average) << shown;
  for (const Series* series : computedSeries(s)) EXPECT_TRUE(allFinite(*series)) << shown;
}

}  // namespace qv::test
