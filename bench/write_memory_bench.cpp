// The memory a write of a long data file takes: one day added to an 80 MB
// file by the workstation (choice 1, a 1,500,000-day history) and by the
// companion command's append (a history of every weekday of 1900-2099, each
// day led by blanks that readers skip, so that it is as long). Each is the
// built program started as a user starts it; its peak resident memory comes
// from the kernel (wait4). Counters: file_mb (N), peak_mb, peak_to_file,
// and over_2n_mb, the peak beyond twice the file, which stays below a few
// MB: the workstation writes the history it holds and the new day's lines
// as they are and grows the history in place (about N in all); append holds
// the file it read and the new file (2N, and its days' dates and values).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/data_file.h"
#include "core/day_table.h"
#include "support/timed_run.h"

namespace {

const std::string kWorkstation = std::string(QV_BINARY_DIR) + "/quorvante";
const std::string kTool = std::string(QV_BINARY_DIR) + "/quorvante-tool";

std::string benchDir() {
  static const std::string dir = [] {
    const auto d = std::filesystem::temp_directory_path() / "qv-write-memory-bench";
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Makes the file in a child process of its own: this process never holds
// the history, so the programs it starts inherit no high mark of its memory
// (the kernel counts the starting process's peak in the started one's).
// The file's size, or -1.
double writeFileInChild(const std::string& path, std::string (*bytes)()) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    writeFile(path, bytes());
    ::_exit(0);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? -1.0 : static_cast<double>(size);
}

std::string workstationHistory() {
  constexpr int kDays = 1500000;
  std::string out;
  out.reserve(static_cast<size_t>(kDays) * 56);
  for (int i = 1; i <= kDays; ++i)
    qv::writeDayLines(out, qv::storedDay(static_cast<float>(i), 1000.25f, 990.5f, 995.75f,
                                         static_cast<float>(700 + i % 300), static_cast<float>(900 - i % 300)));
  return out + qv::kEndOfDataMark;
}

// Every weekday of 1900-01-01 .. 2099-11-30, dated as the workstation
// writes them (YYMMDD, then CYYMMDD from 2000 on), each led by 1,500 blanks.
std::string calendarHistory() {
  const std::string lead(1500, ' ');
  std::string out;
  int weekday = 1;  // 1900-01-01 was a Monday
  for (int y = 1900; y <= 2099; ++y)
    for (int m = 1; m <= (y == 2099 ? 11 : 12); ++m) {
      static constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
      const int length = m == 2 && leap ? 29 : kLength[m - 1];
      for (int d = 1; d <= length; ++d, weekday = (weekday + 1) % 7) {
        if (weekday == 0 || weekday == 6) continue;
        char day[96];
        std::snprintf(day, sizeof day, " %d \r\n 10 \r\n 9 \r\n 9.5 \r\n 700 \r\n 800 \r\n",
                      (y - 1900) * 10000 + m * 100 + d);
        out += lead;
        out += day;
      }
    }
  return out + qv::kEndOfDataMark;
}

// Runs `program` in the bench directory with standard input from `input`
// (a file there) and both outputs thrown away; its peak resident memory in
// bytes, or -1 when it did not end with status 0.
double peakOf(const std::string& program, const std::vector<std::string>& args, const std::string& input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, benchDir().c_str());
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  long peakKiB = 0;
  if (qv::bench::timedRun(program, args, actions, &peakKiB) < 0.0) return -1.0;
  return static_cast<double>(peakKiB) * 1024.0;
}

void report(benchmark::State& state, double fileBytes, double peak) {
  constexpr double kMiB = 1024.0 * 1024.0;
  state.counters["file_mb"] = fileBytes / kMiB;
  state.counters["peak_mb"] = peak / kMiB;
  state.counters["peak_to_file"] = peak / fileBytes;
  state.counters["over_2n_mb"] = (peak - 2.0 * fileBytes) / kMiB;
}

// Loads DJ.PRN (every day), adds one day, ends.
void BM_WorkstationAddsADay(benchmark::State& state) {
  const std::string file = benchDir() + "/DJ.PRN";
  double fileBytes = 0.0;
  writeFile(benchDir() + "/answers", "\n\n1\n870105\n1\n1\n1\n1\n1\n\n\n6\n");
  double peak = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    fileBytes = writeFileInChild(file, workstationHistory);
    state.ResumeTiming();
    const double p = fileBytes < 0.0 ? -1.0 : peakOf(kWorkstation, {}, "answers");
    if (p < 0.0) {
      state.SkipWithError("the workstation did not end with status 0");
      return;
    }
    peak = std::max(peak, p);
  }
  report(state, fileBytes, peak);
}
BENCHMARK(BM_WorkstationAddsADay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// quorvante-tool append CAL.PRN new.csv, the CSV holding the day after the last.
void BM_CompanionAppendsADay(benchmark::State& state) {
  const std::string file = benchDir() + "/CAL.PRN";
  double fileBytes = 0.0;
  writeFile(benchDir() + "/new.csv", "date,high,low,close,advances,declines\n2099-12-01,11,10,10.5,700,800\n");
  double peak = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    fileBytes = writeFileInChild(file, calendarHistory);
    state.ResumeTiming();
    const double p = fileBytes < 0.0 ? -1.0 : peakOf(kTool, {"append", "CAL.PRN", "new.csv"}, "/dev/null");
    if (p < 0.0) {
      state.SkipWithError("append did not end with status 0");
      return;
    }
    peak = std::max(peak, p);
  }
  report(state, fileBytes, peak);
}
BENCHMARK(BM_CompanionAppendsADay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
