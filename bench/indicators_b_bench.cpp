// Time of one run of each smoothed, window statistics and run-count indicator
// on a full table of 500 days, questions answered from a script, series
// cleared first as the chart does. Windowed indicators are timed with a
// 21-day window; each also at 250 days, the costliest window: its per-day
// sums cost N x (500 - N) day visits in all, largest at half the table.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "core/session.h"
#include "indicators/indicators.h"
#include "platform/common/key.h"
#include "platform/screen/presenter.h"
#include "platform/screen/screen.h"
#include "support/bench_session.h"

namespace {

// Fills its table by modular arithmetic on the day number instead of random numbers, so each run
// sees the same days. The members' order matters as they are built from one another, and all exist
// before the constructor's body touches session.days.
struct Workstation {
  explicit Workstation(std::vector<std::string> answers) : keys(std::move(answers)) {
    qv::DayTable& t = session.days;
    t.dayCount = qv::kMaxDays;
    float close = 2000.0f;
    for (int d = 0; d <= qv::kMaxDays; ++d) {
      qv::DayRow& r = t.rows[static_cast<size_t>(d)];
      // Steps run from -10 to +10. As 37 and 21 share no factor, any 21 days in a row take each
      // step once and add up to zero, so the close keeps returning to its level: it goes 2000,
      // 1990, 1996 and is back at 2000 after day 20.
      close = close + static_cast<float>((d * 37) % 21 - 10);
      // The high is 1 to 7 points above the close and the low 1 to 5 below it, so a day's range is
      // at least 2 points and never zero.
      r.high = close + static_cast<float>(1 + d % 7);
      r.low = close - static_cast<float>(1 + d % 5);
      r.close = close;
      // Advances stay within 600 to 1299 and declines within 500 to 1099, so neither is ever zero.
      r.advances = static_cast<float>(600 + (d * 53) % 700);
      r.declines = static_cast<float>(500 + (d * 29) % 600);
      qv::deriveDayFields(r);
    }
  }
  qv::bench::RepeatingKeys keys;
  qv::NullPresenter presenter;
  qv::Screen screen{keys, presenter};
  qv::Console console{screen};
  qv::Session session{console};
};

// The answers must be exactly what one call of compute asks for, because the script repeats from
// its start for the next iteration.
void runIndicator(benchmark::State& state, void (*compute)(qv::Session&), std::vector<std::string> answers) {
  Workstation w(std::move(answers));
  qv::Session& s = w.session;
  for (auto _ : state) {
    qv::bench::clearComputedSeries(s);
    compute(s);
    benchmark::DoNotOptimize(s.indicatorSeries.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK_CAPTURE(runIndicator, 15_rate_of_change_prices, qv::computeRateOfChange, {"D", "21"});
BENCHMARK_CAPTURE(runIndicator, 15_rate_of_change_breadth, qv::computeRateOfChange, {"B", "21"});
BENCHMARK_CAPTURE(runIndicator, 16_volume_breadth_trin, qv::computeVolumeBreadthTrin, {"21"});
BENCHMARK_CAPTURE(runIndicator, 16_volume_breadth_trin_costliest_250, qv::computeVolumeBreadthTrin, {"250"});
BENCHMARK_CAPTURE(runIndicator, 17_reversal_index, qv::computeReversalIndex, {"21"});
BENCHMARK_CAPTURE(runIndicator, 18_median_rsi_directional_volatility, qv::computeMedianRsiDirectionalVolatility,
                  {"21"});
BENCHMARK_CAPTURE(runIndicator, 20_pork_belly_index, qv::computePorkBellyIndex, {"21"});
BENCHMARK_CAPTURE(runIndicator, 20_pork_belly_index_costliest_250, qv::computePorkBellyIndex, {"250"});
BENCHMARK_CAPTURE(runIndicator, 21_volume_divergence, qv::computeVolumeDivergence, {"21"});
BENCHMARK_CAPTURE(runIndicator, 22_triple_exponential, qv::computeTripleExponential, {"21", "C"});
BENCHMARK_CAPTURE(runIndicator, 23_inside_outside_day, qv::computeInsideOutsideDay, {"21"});
BENCHMARK_CAPTURE(runIndicator, 23_inside_outside_day_costliest_250, qv::computeInsideOutsideDay, {"250"});
BENCHMARK_CAPTURE(runIndicator, 24_weighted_direction, qv::computeWeightedDirection, {"21"});
BENCHMARK_CAPTURE(runIndicator, 26_cci, qv::computeCci, {"21"});
BENCHMARK_CAPTURE(runIndicator, 26_cci_costliest_250, qv::computeCci, {"250"});

// All ten in a row, as ten charts would run them.
static void allTen(benchmark::State& state) {
  // One script serves all ten computations, so its order must follow the array below: "D" and "21"
  // go to the rate of change, one "21" each to the next five, "21" and "C" to the triple
  // exponential, and one "21" each to the last three. After these twelve answers it starts again
  // at "D".
  Workstation w({"D", "21", "21", "21", "21", "21", "21", "21", "C", "21", "21", "21"});
  qv::Session& s = w.session;
  void (*const computations[])(qv::Session&) = {
      qv::computeRateOfChange,     qv::computeVolumeBreadthTrin, qv::computeReversalIndex,
      qv::computeMedianRsiDirectionalVolatility, qv::computePorkBellyIndex, qv::computeVolumeDivergence,
      qv::computeTripleExponential, qv::computeInsideOutsideDay, qv::computeWeightedDirection, qv::computeCci};
  for (auto _ : state) {
    for (auto compute : computations) {
      // The ten share one session, so without this each would start on the series left by the one
      // before.
      qv::bench::clearComputedSeries(s);
      compute(s);
      benchmark::DoNotOptimize(s.indicatorSeries.data());
    }
    benchmark::ClobberMemory();
  }
}
// The time reported is for a whole round of ten, not for one indicator.
BENCHMARK(allTen);
