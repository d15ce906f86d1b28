// `quorvante-tool series` and `chart` as a script runs them: one process per
// indicator over the bundled 500 days, with the catalogue's usual answers
// (series: the table as text, chart: a PNG, both to standard output),
// against a bare start of the tool (--version). The to_bare counter is the
// ratio of the two wall times, each run against a bare start beside it; the aim is below 2 for every indicator,
// and below 1.3 for the breadth lines by name (BM_SeriesLine, BM_ChartLine).
// BM_Engine times the work alone, in process: the table, the dialogue and
// the chart, without starting a program. BM_LongHistory/series|chart runs
// indicator 4 over the last 500 days of a 40,000-day history (its dates
// CYYMMDD from 2000 on; _yymmdd: all six-digit), the history whole and those
// 500 days alone, in turn: Time is the whole history's run;
// to_500_days and memory_to_500_days set its time and peak memory against
// the 500 days'.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/catalogue.h"
#include "core/data_file.h"
#include "platform/files/file_services.h"
#include "support/tool_process.h"
#include "tool/indicators/breadth_lines.h"
#include "tool/indicators/chart_engine.h"
#include "tool/indicators/indicator_commands.h"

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

// A breadth line by name, with the options that make it the most work.
std::vector<std::string> lineArgs(const char* command, const qv::BreadthLineEntry& e) {
  std::vector<std::string> args = {command, std::string(e.name), kSample, "-o", "-"};
  if (e.takesRatioAdjusted) args.push_back("--ratio-adjusted");
  if (e.takesStart) args.insert(args.end(), {"--start", "1000"});
  return args;
}

void BM_SeriesLine(benchmark::State& state, const qv::BreadthLineEntry* e) { timeRuns(state, lineArgs("series", *e)); }
void BM_ChartLine(benchmark::State& state, const qv::BreadthLineEntry* e) { timeRuns(state, lineArgs("chart", *e)); }

void BM_EngineLine(benchmark::State& state, const qv::BreadthLineEntry* e) {
  const std::string bytes = *qv::readWholeFile(kSample);
  qv::ChartAnswers answers;
  answers.breadthLine = qv::BreadthLineChoice{e, e->takesRatioAdjusted, 1000.0f};
  for (auto _ : state) benchmark::DoNotOptimize(qv::runChart(bytes, {}, answers));
}

// 40,000 weekdays from 1900-01-01, and its last 500 days as a file of their
// own: with dates CYYMMDD from 2000 on (the file tells their century), or
// all YYMMDD (the fall back at 2000 does, so every day's date is read).
struct LongHistory {
  std::string whole, last500;
};
const LongHistory& longHistory(bool centuryDigits) {
  static const std::array<LongHistory, 2> files = [] {
    std::array<std::vector<qv::DayRow>, 2> rows;
    int y = 1900, m = 1, d = 1, weekday = 1;  // 1900-01-01 was a Monday
    static constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    while (rows[0].size() < 40000) {
      if (weekday != 0 && weekday != 6) {
        const size_t i = rows[0].size();
        const float k = static_cast<float>(i % 977);
        const int number = (y % 100) * 10000 + m * 100 + d;
        for (int c = 0; c < 2; ++c)
          rows[static_cast<size_t>(c)].push_back(
              qv::storedDay(static_cast<float>(number + (c == 1 && y >= 2000 ? 1000000 : 0)), 1002.75f + k,
                            998.5f + k, 1000.25f + k, static_cast<float>(600 + i % 700),
                            static_cast<float>(1300 - i % 700)));
      }
      weekday = (weekday + 1) % 7;
      const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
      if (++d > kLength[m - 1] + (m == 2 && leap ? 1 : 0)) d = 1, ++m;
      if (m > 12) m = 1, ++y;
    }
    const auto dir = std::filesystem::temp_directory_path() / "qv-indicator-bench";
    std::filesystem::create_directories(dir);
    std::array<LongHistory, 2> f;
    for (size_t c = 0; c < 2; ++c) {
      const std::string form = c == 1 ? "C" : "Y";
      f[c] = {(dir / (form + "40000.PRN")).string(), (dir / (form + "500.PRN")).string()};
      qv::writeFileAtomically(f[c].whole, qv::encodeDataFile(rows[c]));
      qv::writeFileAtomically(f[c].last500, qv::encodeDataFile(std::span(rows[c]).last(500)));
    }
    return f;
  }();
  return files[centuryDigits ? 1 : 0];
}

// A program started with posix_spawn begins in this process's memory, and
// its peak resident memory counts this process's peak: brought down to
// what this process holds now, it counts no more than that.
void forgetPeakMemory() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

void BM_LongHistory(benchmark::State& state, bool chart, bool centuryDigits) {
  auto args = [chart](const std::string& file) {
    std::vector<std::string> a = {chart ? "chart" : "series", "4", file, "--answers", "10", "-o", "-"};
    if (chart) a.push_back("--png");
    return a;
  };
  const LongHistory& f = longHistory(centuryDigits);
  // The files' making freed its memory, but it stays this process's until
  // given back, and the tool started from here would count it.
  malloc_trim(0);
  double whole = 0.0, part = 0.0;
  long wholePeak = 0, partPeak = 0;
  for (auto _ : state) {
    long peak = 0;
    forgetPeakMemory();
    const double t = qv::bench::runToolProcess(args(f.whole), qv::bench::ToolInput::Null, &peak);
    wholePeak = std::max(wholePeak, peak);
    forgetPeakMemory();
    const double u = qv::bench::runToolProcess(args(f.last500), qv::bench::ToolInput::Null, &peak);
    partPeak = std::max(partPeak, peak);
    if (t < 0.0 || u < 0.0) {
      state.SkipWithError("the tool failed");
      return;
    }
    state.SetIterationTime(t);
    whole += t;
    part += u;
  }
  state.counters["to_500_days"] = whole / part;
  state.counters["peak_KiB"] = static_cast<double>(wholePeak);
  state.counters["memory_to_500_days"] = static_cast<double>(wholePeak) / static_cast<double>(partPeak);
}
BENCHMARK_CAPTURE(BM_LongHistory, series, false, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongHistory, chart, true, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongHistory, series_yymmdd, false, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongHistory, chart_yymmdd, true, false)->UseManualTime()->Unit(benchmark::kMillisecond);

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
  for (const qv::BreadthLineEntry& e : qv::breadthLineEntries()) {
    const std::string name(e.name);
    benchmark::RegisterBenchmark(("BM_SeriesLine/" + name).c_str(), BM_SeriesLine, &e)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_ChartLine/" + name).c_str(), BM_ChartLine, &e)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_EngineLine/" + name).c_str(), BM_EngineLine, &e)->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
