// The companion command on a long history: import of a 40,000-day CSV and
// append of it to a data file holding its first half, each against the
// bare cost of its file work (reading the CSV's bytes, reading the data
// file for an append, writing the new data file all-or-nothing). Counters:
// days_per_s, the command's ms, the file work's ms and their ratio, *_to_io.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/file_services.h"
#include "tool/tool_commands.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDays = 40000;

std::string benchDir() {
  static const std::string dir = [] {
    const auto d = std::filesystem::temp_directory_path() / "qv-tool-bench";
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

// A CSV of `days` weekdays from 1900-01-01 on, values wandering by the day.
std::string historyCsv(int days) {
  std::string csv = "Date,Open,High,Low,Close,Volume,Advances,Declines\n";
  int made = 0, weekday = 1;  // 1900-01-01 was a Monday
  for (int y = 1900; made < days; ++y)
    for (int m = 1; m <= 12 && made < days; ++m) {
      static constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
      const int length = m == 2 && leap ? 29 : kLength[m - 1];
      for (int d = 1; d <= length && made < days; ++d, weekday = (weekday + 1) % 7) {
        if (weekday == 0 || weekday == 6) continue;
        const int k = made % 977;
        char line[128];
        std::snprintf(line, sizeof line, "%04d-%02d-%02d,%d.25,%d.75,%d.5,%d.25,1234567,%d,%d\n", y, m, d, 1000 + k,
                      1002 + k, 998 + k, 1000 + k, 600 + made % 700, 1300 - made % 700);
        csv += line;
        ++made;
      }
    }
  return csv;
}

std::string writeOnce(const std::string& name, const std::string& bytes) {
  const std::string path = benchDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

const std::string& fullCsv() {
  static const std::string path = writeOnce("history.csv", historyCsv(kDays));
  return path;
}

qv::ImportRequest importOf(const std::string& csv, const std::string& out) {
  qv::ImportRequest r;
  r.in = csv;
  r.out = out;
  r.replace = true;
  return r;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void report(benchmark::State& state, Clock::duration command, Clock::duration io, double days, const char* name) {
  const double runs = static_cast<double>(state.iterations());
  state.counters["days_per_s"] = days * runs / seconds(command);
  state.counters[std::string(name) + "_ms"] = seconds(command) * 1e3 / runs;
  state.counters["io_ms"] = seconds(io) * 1e3 / runs;
  state.counters[std::string(name) + "_to_io"] = seconds(command) / seconds(io);
}

void BM_ImportCsv(benchmark::State& state) {
  const std::string out = benchDir() + "/IMPORT.PRN";
  qv::importCommand(importOf(fullCsv(), out), {});
  const std::string prn = *qv::readWholeFile(out);
  Clock::duration command{}, io{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    qv::importCommand(importOf(fullCsv(), out), {});
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(qv::readWholeFile(fullCsv()));
    qv::writeFileAtomically(out, prn);
    const auto t2 = Clock::now();
    command += t1 - t0;
    io += t2 - t1;
  }
  report(state, command, io, kDays, "import");
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);

// The data file holds the first 20,000 days; the CSV has all 40,000, so
// half are compared and found held, half appended.
void BM_AppendCsv(benchmark::State& state) {
  const std::string half = writeOnce("half.csv", historyCsv(kDays / 2));
  const std::string start = benchDir() + "/HALF.PRN";
  qv::importCommand(importOf(half, start), {});
  const std::string startBytes = *qv::readWholeFile(start);
  const std::string out = benchDir() + "/APPEND.PRN";
  qv::importCommand(importOf(fullCsv(), out), {});
  const std::string fullBytes = *qv::readWholeFile(out);
  Clock::duration command{}, io{};
  for (auto _ : state) {
    state.PauseTiming();
    qv::writeFileAtomically(out, startBytes);
    state.ResumeTiming();
    qv::AppendRequest r;
    r.dataFile = out;
    r.in = fullCsv();
    const auto t0 = Clock::now();
    qv::appendCommand(r, {});
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(qv::readWholeFile(fullCsv()));
    benchmark::DoNotOptimize(qv::readWholeFile(start));
    qv::writeFileAtomically(out, fullBytes);
    const auto t2 = Clock::now();
    command += t1 - t0;
    io += t2 - t1;
  }
  report(state, command, io, kDays, "append");
}
BENCHMARK(BM_AppendCsv)->Unit(benchmark::kMillisecond);

}  // namespace
