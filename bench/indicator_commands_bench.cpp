// `quorvante-tool series` and `chart` as a script runs them: one process per
// indicator over the bundled 500 days, with the catalogue's usual answers
// (series: the table as text, chart: a PNG, both to standard output),
// against a bare start of the tool (--version). The to_bare counter is the
// ratio of the two wall times, each run against a bare start beside it; the aim is below 2 for every indicator.
// BM_Engine times the work alone, in process: the table, the dialogue and
// the chart, without starting a program.
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/catalogue.h"
#include "platform/files/file_services.h"
#include "support/tool_process.h"
#include "tool/chart_engine.h"
#include "tool/indicator_commands.h"

namespace {

const std::string kSample = std::string(QV_SOURCE_DIR) + "/data/DJ.PRN";

// Runs the tool once; the wall time in seconds. A failed run ends the benchmark.
double runTool(const std::vector<std::string>& args) {
  const double t = qv::bench::runToolProcess(args, qv::bench::ToolInput::Inherited);
  if (t < 0.0) throw std::runtime_error("the tool failed: " + qv::bench::kTool);
  return t;
}

// Each run is paired with a bare start, so the ratio holds however busy the
// machine is meanwhile; the pair's order alternates, because the second of
// two starts in a row tends to be the slower one.
void timeRuns(benchmark::State& state, const std::vector<std::string>& args) {
  double total = 0.0, bare = 0.0;
  bool bareFirst = true;
  for (auto _ : state) {
    if (bareFirst) bare += runTool({"--version"});
    const double t = runTool(args);
    if (!bareFirst) bare += runTool({"--version"});
    bareFirst = !bareFirst;
    state.SetIterationTime(t);
    total += t;
  }
  state.counters["to_bare"] = total / bare;
}

void BM_BareStart(benchmark::State& state) { timeRuns(state, {"--version"}); }
BENCHMARK(BM_BareStart)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Series(benchmark::State& state, const qv::IndicatorEntry* e) {
  timeRuns(state, {"series", std::to_string(e->number), kSample, "--answers", std::string(e->usualAnswers), "-o", "-"});
}

void BM_Chart(benchmark::State& state, const qv::IndicatorEntry* e) {
  timeRuns(state,
           {"chart", std::to_string(e->number), kSample, "--answers", std::string(e->usualAnswers), "--png", "-o", "-"});
}

void BM_Engine(benchmark::State& state, const qv::IndicatorEntry* e) {
  const std::string bytes = *qv::readWholeFile(kSample);
  qv::ChartAnswers answers;
  answers.indicator = e->number;
  answers.answers = qv::splitAnswers(e->usualAnswers);
  for (auto _ : state) benchmark::DoNotOptimize(qv::runChart(bytes, {}, answers));
}

const bool kRegistered = [] {
  for (const qv::IndicatorEntry& e : qv::indicatorCatalogue()) {
    benchmark::RegisterBenchmark(("BM_Series/" + std::to_string(e.number)).c_str(), BM_Series, &e)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Chart/" + std::to_string(e.number)).c_str(), BM_Chart, &e)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Engine/" + std::to_string(e.number)).c_str(), BM_Engine, &e)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
