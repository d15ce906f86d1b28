// The band-pass filter on a full table: designing the weights, passing 500
// days through them, and both together, for the shortest and longest filters.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/day_table.h"
#include "core/series.h"
#include "filter/band_pass_application.h"
#include "filter/band_pass_design.h"

namespace {

// Fixes all the design's values except the weight count, so the timings for 3, 21 and 49 differ by
// filter length alone.
qv::BandPassDesign designOf(int weightCount) { return {static_cast<float>(weightCount), 0.25f, 0.15f, 0.05f, 0.03f, 356.0f}; }

qv::DayTable fullTable() {
  qv::DayTable t;
  t.dayCount = qv::kMaxDays;
  for (int d = 1; d <= qv::kMaxDays; ++d) {
    const float x = static_cast<float>(d);
    // A trend of half a point a day carries a slow wave of about 126 days (2π / 0.05) and a fast
    // one of about 9 days (2π / 0.7), so the filter is given both slow and fast movement.
    t[d].close = 1800.0f + 0.5f * x + 40.0f * std::sin(x * 0.05f) + 8.0f * std::sin(x * 0.7f);
  }
  return t;
}

void BM_Design(benchmark::State& state) {
  const qv::BandPassDesign d = designOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qv::designBandPass(d));
}

void BM_Apply500Days(benchmark::State& state) {
  const qv::DayTable t = fullTable();
  // The weights are designed once, ahead of the loop, so the time reported is that of the
  // filtering and of zeroing the output.
  const qv::FilterWeights w = *qv::designBandPass(designOf(static_cast<int>(state.range(0))));
  qv::Series out{};
  for (auto _ : state) {
    out.fill(0.0f);
    qv::applyBandPass(w, t, out);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_DesignAndApply500Days(benchmark::State& state) {
  const qv::DayTable t = fullTable();
  const qv::BandPassDesign d = designOf(static_cast<int>(state.range(0)));
  qv::Series out{};
  for (auto _ : state) {
    out.fill(0.0f);
    // Here the design is inside the timed loop; if it yields no weights the filter is skipped and
    // the output stays zero.
    if (const auto w = qv::designBandPass(d)) qv::applyBandPass(*w, t, out);
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

BENCHMARK(BM_Design)->Arg(3)->Arg(21)->Arg(49);
BENCHMARK(BM_Apply500Days)->Arg(3)->Arg(21)->Arg(49);
BENCHMARK(BM_DesignAndApply500Days)->Arg(3)->Arg(21)->Arg(49);
