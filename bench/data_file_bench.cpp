// Loading a long history: a 40,000-day data file read from disk and loaded
// as start-up loads it, with its running day counter, against just reading
// its bytes; the load_to_read counter is the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <utility>

#include "core/console.h"
#include "core/data_file.h"
#include "core/day_ends.h"
#include "core/main_menu.h"
#include "core/session.h"
#include "platform/files/file_services.h"
#include "platform/common/program_end.h"
#include "platform/screen/screen.h"
#include "support/bench_session.h"
#include "support/market_days.h"

namespace {

// The 40,000-day file, written once.
const std::string& longHistoryFile() {
  static const std::string name = [] {
    const std::string path = (std::filesystem::temp_directory_path() / "qv-bench-40000.prn").string();
    std::ofstream(path, std::ios::binary) << qv::bench::longHistoryBytes();
    return path;
  }();
  return name;
}

void BM_ReadFileBytes(benchmark::State& state) {
  const std::string& name = longHistoryFile();
  size_t bytes = 0;
  for (auto _ : state) {
    auto data = qv::readWholeFile(name);
    bytes = data->size();
    benchmark::DoNotOptimize(data);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

// Reading the file (opening it and reading it into memory, as start-up
// does) and then loading it into the table with start-up's day counter on
// the screen. load_ms is the whole, read_ms
// its reading; load_to_read is their ratio. Loading keeps the bytes it was
// given, so each run reads into fresh memory; read_alone_ms is reading
// into memory just freed (as BM_ReadFileBytes does), and load_to_read_alone
// the ratio against that.
void BM_LoadDataFile(benchmark::State& state) {
  const std::string& name = longHistoryFile();
  qv::bench::NoKeys keys;
  qv::NullPresenter presenter;
  qv::Screen screen(keys, presenter);
  qv::Console console(screen);
  qv::Session session(console);
  using Clock = std::chrono::steady_clock;
  Clock::duration reading{}, loading{};
  size_t bytes = 0;
  const auto a0 = Clock::now();
  constexpr int kAloneRuns = 50;
  for (int i = 0; i < kAloneRuns; ++i) benchmark::DoNotOptimize(qv::readWholeFile(name));
  const double readAloneSeconds = std::chrono::duration<double>(Clock::now() - a0).count() / kAloneRuns;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto data = qv::readWholeFile(name);
    const auto t1 = Clock::now();
    bytes = data->size();
    qv::loadShowingDayCount(session, std::move(*data));
    const auto t2 = Clock::now();
    reading += t1 - t0;
    loading += t2 - t0;
  }
  const double runs = static_cast<double>(state.iterations());
  const double readSeconds = std::chrono::duration<double>(reading).count();
  const double loadSeconds = std::chrono::duration<double>(loading).count();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["days"] = static_cast<double>(session.days.fileDayCount);
  state.counters["read_ms"] = readSeconds * 1e3 / runs;
  state.counters["load_ms"] = loadSeconds * 1e3 / runs;
  state.counters["load_to_read"] = loadSeconds / readSeconds;
  state.counters["read_alone_ms"] = readAloneSeconds * 1e3;
  state.counters["load_to_read_alone"] = loadSeconds / runs / readAloneSeconds;
}
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond);

// Finding the day ends of the 40,000 days in memory, with each way of
// looking at bytes (0 the widest this processor has, then AVX2, SSE2, byte
// by byte), listing the ends of every day (0) or
// of the last 502, as loading does (1); nothing is counted on the screen.
void BM_FindDayEnds(benchmark::State& state) {
  const auto scan = static_cast<qv::ByteScan>(state.range(0));
  const std::string& bytes = qv::bench::longHistoryBytes();
  for (auto _ : state) benchmark::DoNotOptimize(qv::findDayEnds(bytes, {}, state.range(1) == 0 ? SIZE_MAX : 502, scan));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FindDayEnds)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"scan", "last_502"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
