// The companion command on a long history: import of a 40,000-day CSV,
// append of it to a data file holding its first half, and export of the
// 40,000-day data file as CSV, each run as a user
// runs it (the built quorvante-tool started with the command's arguments,
// its standard output and error, the closing line among them, sent to
// /dev/null) against the bare cost of its file work (reading the CSV's
// bytes, reading the data file for an append, writing the new data file
// all-or-nothing). Time is the started command's own wall time alone;
// counters: days_per_s, the command's ms, the file work's ms and their
// ratio, *_to_io; in_process_ms is the same command through the tool's own
// entry (runTool) without starting a program. Import and export are set
// against cp of the CSV they read or write (cp started as a program, its
// copy synced, as the tool syncs its file): cp_ms, and import_to_cp or
// export_to_cp, with export_ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/file_services.h"
#include "support/tool_process.h"
#include "tool/cli/tool_cli.h"

namespace {

using qv::bench::runToolProcess;
using qv::bench::ToolInput;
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

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// cp of `from` to `to` started as a program, then the copy synced, as the
// tool syncs what it writes: the wall time of both, or a negative number
// when either failed.
double syncedCopy(const std::string& from, const std::string& to) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const auto t0 = Clock::now();
  const double c = qv::bench::timedRun("/bin/cp", {from, to}, actions);
  const int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  return c < 0.0 || !synced ? -1.0 : seconds(Clock::now() - t0);
}

// The same command through the tool's entry point, in this process.
double runToolHere(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const auto t0 = Clock::now();
  const int status = qv::runTool(args, out, err);
  return status == 0 ? seconds(Clock::now() - t0) : -1.0;
}

struct Times {
  double process = 0.0, inProcess = 0.0, io = 0.0;
};

void report(benchmark::State& state, const Times& t, double days, const char* name) {
  const double runs = static_cast<double>(state.iterations());
  state.counters["days_per_s"] = days * runs / t.process;
  state.counters[std::string(name) + "_ms"] = t.process * 1e3 / runs;
  state.counters["in_process_ms"] = t.inProcess * 1e3 / runs;
  state.counters["io_ms"] = t.io * 1e3 / runs;
  state.counters[std::string(name) + "_to_io"] = t.process / t.io;
}

void BM_ImportCsv(benchmark::State& state) {
  const std::string out = benchDir() + "/IMPORT.PRN";
  const std::vector<std::string> args = {"import", "--force", fullCsv(), out};
  if (runToolHere(args) < 0.0) {
    state.SkipWithError("import failed");
    return;
  }
  const std::string prn = *qv::readWholeFile(out);
  const std::string copy = benchDir() + "/history-copy.csv";
  Times t;
  double cpSeconds = 0.0;
  for (auto _ : state) {
    const double p = runToolProcess(args, ToolInput::Null);
    const double h = runToolHere(args);
    const double cp = syncedCopy(fullCsv(), copy);
    if (p < 0.0 || h < 0.0 || cp < 0.0) {
      state.SkipWithError("import or cp failed");
      return;
    }
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(qv::readWholeFile(fullCsv()));
    qv::writeFileAtomically(out, prn);
    t.io += seconds(Clock::now() - t0);
    t.process += p;
    t.inProcess += h;
    cpSeconds += cp;
    state.SetIterationTime(p);
  }
  report(state, t, kDays, "import");
  state.counters["cp_ms"] = cpSeconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["import_to_cp"] = t.process / cpSeconds;
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->UseManualTime();

// The data file holds the first 20,000 days; the CSV has all 40,000, so
// half are compared and found held, half appended.
void BM_AppendCsv(benchmark::State& state) {
  const std::string half = writeOnce("half.csv", historyCsv(kDays / 2));
  const std::string start = benchDir() + "/HALF.PRN";
  const std::string out = benchDir() + "/APPEND.PRN";
  if (runToolHere({"import", "--force", half, start}) < 0.0 || runToolHere({"import", "--force", fullCsv(), out}) < 0.0) {
    state.SkipWithError("import failed");
    return;
  }
  const std::string startBytes = *qv::readWholeFile(start);
  const std::string fullBytes = *qv::readWholeFile(out);
  const std::vector<std::string> args = {"append", out, fullCsv()};
  Times t;
  for (auto _ : state) {
    qv::writeFileAtomically(out, startBytes);
    const double p = runToolProcess(args, ToolInput::Null);
    qv::writeFileAtomically(out, startBytes);
    const double h = runToolHere(args);
    if (p < 0.0 || h < 0.0) {
      state.SkipWithError("append failed");
      return;
    }
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(qv::readWholeFile(fullCsv()));
    benchmark::DoNotOptimize(qv::readWholeFile(start));
    qv::writeFileAtomically(out, fullBytes);
    t.io += seconds(Clock::now() - t0);
    t.process += p;
    t.inProcess += h;
    state.SetIterationTime(p);
  }
  report(state, t, kDays, "append");
}
BENCHMARK(BM_AppendCsv)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ExportCsv(benchmark::State& state) {
  const std::string prn = benchDir() + "/EXPORT.PRN";
  const std::string csv = benchDir() + "/export.csv";
  const std::string copy = benchDir() + "/export-copy.csv";
  if (runToolHere({"import", "--force", fullCsv(), prn}) < 0.0 || runToolHere({"export", "--force", prn, csv}) < 0.0) {
    state.SkipWithError("import or export failed");
    return;
  }
  const std::vector<std::string> args = {"export", "--force", prn, csv};
  double exportSeconds = 0.0, cpSeconds = 0.0;
  for (auto _ : state) {
    const double e = runToolProcess(args, ToolInput::Null);
    const double cp = syncedCopy(csv, copy);
    if (e < 0.0 || cp < 0.0) {
      state.SkipWithError("export or cp failed");
      return;
    }
    state.SetIterationTime(e);
    exportSeconds += e;
    cpSeconds += cp;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["days_per_s"] = kDays * runs / exportSeconds;
  state.counters["export_ms"] = exportSeconds * 1e3 / runs;
  state.counters["cp_ms"] = cpSeconds * 1e3 / runs;
  state.counters["export_to_cp"] = exportSeconds / cpSeconds;
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
