// Loading a long history: a 40,000-day data file read from disk and loaded
// as start-up loads it, with its running day counter, against just reading
// its bytes (the load_to_read counter is the ratio of the two); the day
// count alone; and the whole program started on that file and on a one-day
// file with piped answers (start_to_one_day is the ratio of the two).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "core/console.h"
#include "core/data_file.h"
#include "core/day_ends.h"
#include "core/main_menu.h"
#include "core/session.h"
#include "platform/files/file_services.h"
#include "platform/common/program_end.h"
#include "platform/screen/screen.h"
#include "platform/presenters/terminal_presenter.h"
#include "support/bench_session.h"
#include "support/market_days.h"
#include "support/timed_run.h"

namespace {

// A terminal that takes every frame and shows none.
struct NowherePort : qv::TerminalPort {
  uint64_t writes = 0;
  void write(std::string_view) override { ++writes; }
  qv::TerminalSize size() override { return {}; }
};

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
    auto data = qv::readFileBytes(name, true);
    bytes = data->size();
    benchmark::DoNotOptimize(data);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

// Reading the file (opening it and reading it into memory, as start-up
// does) and then loading it into the table with start-up's day counter on
// the screen, shown by no presenter (0: no frame is ever due) or by the
// terminal's, at its frame rate, writing to nowhere (1). load_ms is the whole,
// read_ms its reading; load_to_read is their ratio. Loading keeps the bytes
// it was given until the next run; read_alone_ms is the reading by itself,
// the bytes dropped at once (as BM_ReadFileBytes does), and
// load_to_read_alone the ratio against that.
void BM_LoadDataFile(benchmark::State& state) {
  const std::string& name = longHistoryFile();
  qv::bench::NoKeys keys;
  NowherePort port;
  std::unique_ptr<qv::Presenter> presenter;
  if (state.range(0) == 0) presenter = std::make_unique<qv::NullPresenter>();
  else presenter = std::make_unique<qv::TerminalPresenter>(port, qv::GraphicsProfile{});
  qv::Screen screen(keys, *presenter);
  qv::Console console(screen);
  qv::Session session(console);
  using Clock = std::chrono::steady_clock;
  Clock::duration reading{}, loading{};
  size_t bytes = 0;
  const auto a0 = Clock::now();
  constexpr int kAloneRuns = 50;
  for (int i = 0; i < kAloneRuns; ++i) benchmark::DoNotOptimize(qv::readFileBytes(name, true));
  const double readAloneSeconds = std::chrono::duration<double>(Clock::now() - a0).count() / kAloneRuns;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto data = qv::readFileBytes(name, true);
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
  state.counters["frames"] = static_cast<double>(port.writes);
}
BENCHMARK(BM_LoadDataFile)->Arg(0)->Arg(1)->ArgNames({"terminal"})->Unit(benchmark::kMillisecond);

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

// The built program, beside the benchmarks' directory.
std::string programPath() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : (self.parent_path().parent_path() / "quorvante").string();
}

// A directory holding DJ.PRN (these bytes) and the answers: accept DJ.PRN,
// all days, choice 6.
std::string startUpDirectory(const std::string& name, const std::string& dataFile) {
  const auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "DJ.PRN", std::ios::binary) << dataFile;
  std::ofstream(dir / "answers", std::ios::binary) << "\n\n6\n";
  return dir.string();
}

// Runs the program in `dir` with the answers as its input and its output
// (the transcript) thrown away: timedRun.
double runProgramIn(const std::string& program, const std::string& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "answers", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  return qv::bench::timedRun(program, {}, actions);
}

// Each iteration starts the program on the 40,000-day file and on a one-day
// file, one after the other, so both meet the same machine. Time is the
// 40,000-day start alone; the one-day start is a counter beside it.
void BM_StartUpProcess(benchmark::State& state) {
  const std::string program = programPath();
  if (program.empty() || !std::filesystem::exists(program)) {
    state.SkipWithError("the built program is not beside bench/");
    return;
  }
  qv::DayRow day = qv::storedDay(860105.0f, 250.5f, 245.25f, 249.75f, 812.0f, 596.0f);
  const std::string oneDay = startUpDirectory("qv-bench-start-1", qv::encodeDataFile(std::span(&day, 1)));
  const std::string long40000 = startUpDirectory("qv-bench-start-40000", qv::bench::longHistoryBytes());
  double longSeconds = 0.0, oneSeconds = 0.0;
  for (auto _ : state) {
    const double l = runProgramIn(program, long40000);
    const double o = runProgramIn(program, oneDay);
    if (l < 0.0 || o < 0.0) {
      state.SkipWithError("the program did not end with status 0");
      return;
    }
    longSeconds += l;
    oneSeconds += o;
    state.SetIterationTime(l);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["start_40000_ms"] = longSeconds * 1e3 / runs;
  state.counters["start_one_day_ms"] = oneSeconds * 1e3 / runs;
  state.counters["start_to_one_day"] = longSeconds / oneSeconds;
}
BENCHMARK(BM_StartUpProcess)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
