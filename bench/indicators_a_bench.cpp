// Benchmarks of the breadth, trailing-window ratio, price-range and
// directional indicators (1-14) on a full table of 500 days: each one alone,
// with a typical day count (21) and, for the windowed ones, the count that
// makes their per-day window sums costliest (250); and all fourteen in turn.
// Each run asks its questions on a screen without a presenter, as in a chart.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/session.h"
#include "indicators/indicators.h"
#include "platform/common/key.h"
#include "platform/screen/presenter.h"
#include "platform/screen/screen.h"
#include "support/bench_session.h"
#include "support/market_days.h"

namespace {

using qv::Session;

// The members are built in the order they are declared, and each one from screen on is given those
// before it, so the order must be kept. The constructor's body runs after all of them, which is
// why it can already fill session.days.
struct Desk {
  explicit Desk(std::vector<std::string> answers) : keys(std::move(answers)) { fillDays(session.days); }
  qv::bench::RepeatingKeys keys;
  qv::NullPresenter presenter;
  qv::Screen screen{keys, presenter};
  qv::Console console{screen};
  Session session{console};

  // 500 days of a wandering index with plausible breadth; deterministic.
  static void fillDays(qv::DayTable& t) {
    // The seed is fixed, so every Desk holds the same table and the indicators are timed on equal
    // data.
    qv::bench::UnitRandom random(2024u);
    float level = 1800.0f;
    // Starts at row 0, not day 1, so the row before the first counted day holds plausible figures
    // too; dayCount still says kMaxDays.
    for (int i = 0; i <= qv::kMaxDays; ++i) {
      qv::DayRow& r = t.rows[static_cast<size_t>(i)];
      // The random number is at least 0 and below 1, so the level moves by at most 12.5 points a
      // day either way.
      level = level + (random.next() - 0.5f) * 25.0f;
      r.low = level - random.next() * 15.0f;
      r.high = level + random.next() * 15.0f;
      // Places the close within the day's range: with a low of 1790, a high of 1810 and a random
      // 0.25 it is 1790 + 20 * 0.25 = 1795.
      r.close = r.low + (r.high - r.low) * random.next();
      r.advances = 200.0f + random.next() * 1000.0f;
      r.declines = 200.0f + random.next() * 1000.0f;
      // Must follow the assignments above, since it works on a row whose prices and breadth are
      // already set.
      qv::deriveDayFields(r);
    }
    t.dayCount = qv::kMaxDays;
  }

  void clearSeries() { qv::bench::clearComputedSeries(session); }
};

struct Entry {
  const char* name;
  void (*compute)(Session&);
  // Builds the whole script for one run from the day count, in the order the questions are asked.
  // It is a plain function pointer, so the lambdas in the table may not capture anything.
  std::vector<std::string> (*answers)(const std::string& n);
  bool windowed;
};

// The list is built on the first call and not changed afterwards, so references to its entries
// stay valid for the benchmarks registered with them. Being local to the function, it is also
// ready when the initializer of registered asks for it.
const std::vector<Entry>& entries() {
  static const std::vector<Entry> list = {
      {"1_BoltonBreadthIndex", qv::computeBoltonBreadthIndex, [](const std::string& n) { return std::vector<std::string>{n, "B"}; }, false},
      {"2_Demand", qv::computeDemand, [](const std::string& n) { return std::vector<std::string>{n}; }, true},
      {"3_Vsi", qv::computeVsi, [](const std::string& n) { return std::vector<std::string>{"1", n}; }, true},
      {"4_AdOscillator", qv::computeAdOscillator, [](const std::string& n) { return std::vector<std::string>{n}; }, true},
      {"5_RelativeVolume", qv::computeRelativeVolume, [](const std::string& n) { return std::vector<std::string>{"5", n}; }, false},
      {"6_AdRatio", qv::computeAdRatio, [](const std::string& n) { return std::vector<std::string>{n}; }, true},
      {"7_AdvanceDirectionalMovement", qv::computeAdvanceDirectionalMovement, [](const std::string& n) { return std::vector<std::string>{n}; }, false},
      {"8_BackcastRange", qv::computeBackcastRange, [](const std::string& n) { return std::vector<std::string>{n}; }, false},
      {"9_OpenTrin", qv::computeOpenTrin, [](const std::string& n) { return std::vector<std::string>{n}; }, true},
      {"10_PercentRange", qv::computePercentRange, [](const std::string& n) { return std::vector<std::string>{n}; }, false},
      {"11_VolumeReversal", qv::computeVolumeReversal, [](const std::string& n) { return std::vector<std::string>{n}; }, true},
      {"12_Volatility", qv::computeVolatility, [](const std::string& n) { return std::vector<std::string>{n}; }, false},
      {"13_DirectionalBreadthOscillator", qv::computeDirectionalBreadthOscillator, [](const std::string& n) { return std::vector<std::string>{n}; }, false},
      {"14_NormalizedBreadth", qv::computeNormalizedBreadth, [](const std::string& n) { return std::vector<std::string>{n}; }, false},
  };
  return list;
}

void runOne(benchmark::State& state, const Entry& e, int n) {
  // The script starts again after its last answer, so one computation has to use up exactly the
  // answers of its entry. One too many or too few would make the next iteration begin in the
  // middle of the script.
  auto desk = std::make_unique<Desk>(e.answers(std::to_string(n)));
  for (auto _ : state) {
    // Clearing is part of the measured time, here and in allFourteen.
    desk->clearSeries();
    e.compute(desk->session);
    benchmark::DoNotOptimize(desk->session.indicatorSeries.data());
    benchmark::ClobberMemory();
  }
}

void allFourteen(benchmark::State& state) {
  std::vector<std::unique_ptr<Desk>> desks;
  // Each indicator gets a desk of its own because the scripts differ; desks[k] belongs to
  // entries()[k], and the loop below relies on that pairing.
  for (const Entry& e : entries()) desks.push_back(std::make_unique<Desk>(e.answers("21")));
  for (auto _ : state) {
    for (size_t k = 0; k < desks.size(); ++k) {
      desks[k]->clearSeries();
      entries()[k].compute(desks[k]->session);
      benchmark::DoNotOptimize(desks[k]->session.indicatorSeries.data());
    }
    benchmark::ClobberMemory();
  }
}

// The initializer runs before main, which puts the benchmarks on the list before the library runs
// them; the value itself carries nothing.
const bool registered = [] {
  for (const Entry& e : entries()) {
    for (int n : {21, 250}) {
      // Six entries are windowed, so this gives 14 runs at 21 days and 6 at 250: 2_Demand gets
      // both N21 and N250, 1_BoltonBreadthIndex only N21.
      if (n == 250 && !e.windowed) continue;
      // The lambda runs long after this loop has ended, so n is copied, while e may be held by
      // reference because it lives in the static list.
      benchmark::RegisterBenchmark((std::string(e.name) + "/N" + std::to_string(n)).c_str(),
                                   [&e, n](benchmark::State& s) { runOne(s, e, n); });
    }
  }
  benchmark::RegisterBenchmark("All_1_to_14/N21", allFourteen);
  return true;
}();

}  // namespace
