// The terminal back end's cost: bytes and time spent presenting the loading
// progress of a 40,000-day file (the real loader and its progress line), and
// the bytes per chart in each display mode, with the sixel stream beside
// what img2sixel writes for the same two-colour picture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/console.h"
#include "core/data_file.h"
#include "core/session.h"
#include "platform/screen/bitmap.h"
#include "platform/encoders/png_encoder.h"
#include "platform/common/program_end.h"
#include "platform/screen/screen.h"
#include "platform/encoders/sixel_encoder.h"
#include "platform/terminal/terminal_presenter.h"
#include "support/bench_session.h"
#include "support/market_days.h"

namespace {

// Counts what a terminal would be sent.
struct CountingPort : qv::TerminalPort {
  uint64_t bytes = 0;
  uint64_t writes = 0;
  void write(std::string_view b) override {
    bytes += b.size();
    ++writes;
  }
  qv::TerminalSize size() override { return {80, 25, 0, 0}; }
};

using qv::bench::longHistoryBytes;

enum class Presenting { Nothing, TerminalRealClock, TerminalSlowLoad };

// Loads the file with the start-up screen's progress line ("DATA NO:" and
// the day count, at (11, 32)). TerminalSlowLoad pretends every day takes a
// millisecond to arrive (a 40-second load), to show the frame cap at work.
void BM_LoadingProgress(benchmark::State& state) {
  const auto mode = static_cast<Presenting>(state.range(0));
  const std::string& file = longHistoryBytes();
  uint64_t bytes = 0, frames = 0;
  for (auto _ : state) {
    qv::bench::NoKeys keys;
    CountingPort port;
    int64_t fakeNow = 0;
    qv::TerminalPresenter::Clock clock;
    if (mode == Presenting::TerminalSlowLoad) clock = [&fakeNow] { return fakeNow; };
    qv::GraphicsProfile profile;
    std::unique_ptr<qv::Presenter> presenter;
    if (mode == Presenting::Nothing) presenter = std::make_unique<qv::NullPresenter>();
    else presenter = std::make_unique<qv::TerminalPresenter>(port, profile, qv::TerminalReplies{}, clock);
    qv::Screen screen(keys, *presenter);
    qv::Console console(screen);
    qv::Session session(console);
    qv::loadDataFile(session, file, [&](int day) {
      console.printAt(11, 32);
      console.print("DATA NO:");
      console.printNumber(static_cast<float>(day));
      console.lineEnd();
      ++fakeNow;
    });
    presenter->awaitingAnswer(screen.model());  // the question after loading shows the last count
    bytes = port.bytes;
    frames = port.writes;
  }
  state.counters["bytes_written"] = static_cast<double>(bytes);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["bytes_per_day"] = static_cast<double>(bytes) / 40000.0;
}
BENCHMARK(BM_LoadingProgress)
    ->Arg(static_cast<int>(Presenting::Nothing))
    ->Arg(static_cast<int>(Presenting::TerminalRealClock))
    ->Arg(static_cast<int>(Presenting::TerminalSlowLoad))
    ->ArgNames({"presenter(0=none,1=terminal,2=terminal_40s_load)"})
    ->Unit(benchmark::kMillisecond);

// A chart-like graphics screen: 500 high-low bars with close ticks, an
// envelope, an indicator line, scale labels and the two bottom lines.
void drawSampleChart(qv::Screen& screen) {
  screen.enterGraphicsMode();
  int prevY = 150;
  for (int d = 0; d < 500; ++d) {
    const int x = 72 + d * 567 / 500;
    const int mid = 60 + (d * 37 % 90) / 3 + (d / 25) % 20;
    screen.drawLine(x, mid - 6 - d % 5, x, mid + 6 + d % 3);
    screen.drawLine(x, mid, x + 1, mid);
    screen.plotPoint(x, mid - 14);
    screen.plotPoint(x, mid + 14);
    const int y = 150 + (d * 13 % 40) - 20;
    screen.drawLine(x - 1, prevY, x, y);
    prevY = y;
  }
  for (int row = 1; row <= 23; row += 2) {
    screen.printAt(row, 1);
    screen.printItem(" 1234.56");
  }
  screen.printAt(24, 1);
  screen.printItem("DJIA  21 DAY MOVING AVERAGE  ENVELOPE 4 %   LAST 1234.56");
  screen.printAt(25, 1);
  screen.printItem("INDICATOR 4  MCCLELLAN OSCILLATOR   SAVE?(Y/N)? ");
}

struct ChartMode {
  const char* name;
  qv::GraphicsBackend backend;
  int cellWidth, cellHeight;
};
constexpr ChartMode kModes[] = {
    {"kitty 10x20", qv::GraphicsBackend::Kitty, 10, 20},
    {"sixel 10x20", qv::GraphicsBackend::Sixel, 10, 20},
    {"sixel 8x16", qv::GraphicsBackend::Sixel, 8, 16},
    {"sixel 6x13 (xterm)", qv::GraphicsBackend::Sixel, 6, 13},
    {"unicode braille", qv::GraphicsBackend::Unicode, 8, 16},
};

// The bytes of the frame that shows the finished chart, and of one typed
// character of the save answer afterwards.
void BM_ChartBytes(benchmark::State& state) {
  const ChartMode& mode = kModes[state.range(0)];
  state.SetLabel(mode.name);
  qv::bench::NoKeys keys;
  qv::NullPresenter none;
  qv::Screen screen(keys, none);
  drawSampleChart(screen);
  qv::ScreenModel typed = screen.model();
  typed.answering = true;
  for (int y = 192; y < 200; ++y) typed.image.setRun(8 * 48, y, 0x7E);
  typed.shadow[24][48] = {'Y', true};
  ++typed.generation;
  uint64_t chartBytes = 0, keyBytes = 0;
  for (auto _ : state) {
    CountingPort port;
    qv::GraphicsProfile profile;
    profile.backend = mode.backend;
    profile.cellWidth = mode.cellWidth;
    profile.cellHeight = mode.cellHeight;
    profile.cellSizeReported = true;
    qv::TerminalPresenter p(port, profile, {}, [] { return int64_t{0}; });
    p.awaitingAnswer(screen.model());
    chartBytes = port.bytes;
    p.echoed(typed);
    keyBytes = port.bytes - chartBytes;
  }
  state.counters["chart_bytes"] = static_cast<double>(chartBytes);
  state.counters["typed_key_bytes"] = static_cast<double>(keyBytes);
}
BENCHMARK(BM_ChartBytes)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Our sixel stream against img2sixel's for the same two-colour picture
// (written as a PNG and handed to img2sixel once, outside the timing).
void BM_SixelAgainstImg2sixel(benchmark::State& state) {
  qv::bench::NoKeys keys;
  qv::NullPresenter none;
  qv::Screen screen(keys, none);
  drawSampleChart(screen);
  const qv::Bitmap scaled = qv::scaleRaster(screen.image(), 800, 500);
  const std::string png = (std::filesystem::temp_directory_path() / "qv-bench-chart.png").string();
  std::ofstream(png, std::ios::binary) << qv::encodePng(scaled);
  uint64_t theirs = 0;
  if (std::FILE* p = ::popen(("img2sixel '" + png + "' 2>/dev/null").c_str(), "r")) {
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) theirs += n;
    if (::pclose(p) != 0) theirs = 0;
  }
  if (theirs == 0) {
    state.SkipWithError("img2sixel is not available");
    return;
  }
  uint64_t ours = 0;
  for (auto _ : state) {
    const std::string s = qv::encodeSixel(scaled);
    ours = s.size();
    benchmark::DoNotOptimize(s.data());
  }
  state.counters["ours_bytes"] = static_cast<double>(ours);
  state.counters["img2sixel_bytes"] = static_cast<double>(theirs);
  state.counters["ours_to_img2sixel"] = static_cast<double>(ours) / static_cast<double>(theirs);
}
BENCHMARK(BM_SixelAgainstImg2sixel)->Unit(benchmark::kMillisecond);

}  // namespace
