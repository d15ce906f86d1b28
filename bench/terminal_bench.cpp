// The terminal back end's cost: bytes and time spent presenting the loading
// progress of a 40,000-day file (the real loader and its progress line);
// for a real chart (500 days, indicator 4) in each display mode the bytes of
// the whole picture and of each key typed on it, and their ratio; and the
// whole sixel picture beside what img2sixel -e writes for the same image.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "chart/chart_setup.h"
#include "core/console.h"
#include "core/data_file.h"
#include "core/session.h"
#include "platform/common/program_end.h"
#include "platform/encoders/png_encoder.h"
#include "platform/encoders/sixel_encoder.h"
#include "platform/presenters/terminal_presenter.h"
#include "platform/screen/bitmap.h"
#include "platform/screen/raster_mapping.h"
#include "platform/screen/screen.h"
#include "support/bench_session.h"
#include "support/market_days.h"
#include "support/terminal_models.h"

namespace {

// Counts what a terminal would be sent.
struct CountingPort : qv::TerminalPort {
  qv::TerminalSize terminal{80, 25, 0, 0};
  uint64_t bytes = 0;
  uint64_t writes = 0;
  void write(std::string_view b) override {
    bytes += b.size();
    ++writes;
  }
  qv::TerminalSize size() override { return terminal; }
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
    else presenter = std::make_unique<qv::TerminalPresenter>(port, profile, clock);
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

// Keys given one by one; at the end, the end of input.
class ScriptedKeys : public qv::KeySource {
 public:
  explicit ScriptedKeys(std::vector<qv::Key> keys) : keys_(std::move(keys)) {}
  qv::Key nextKey() override {
    if (next_ >= keys_.size()) throw qv::ProgramEnd{qv::EndReason::EndOfInput, {}};
    return keys_[next_++];
  }

 private:
  std::vector<qv::Key> keys_;
  size_t next_ = 0;
};

// Every screen the dialogue shows on the graphics screen, as it shows it.
class GraphicsFrames : public qv::Presenter {
 public:
  void echoed(const qv::ScreenModel& m) override { take(m); }
  void awaitingAnswer(const qv::ScreenModel& m) override { take(m); }
  std::vector<qv::ScreenModel> frames;

 private:
  void take(const qv::ScreenModel& m) {
    if (m.mode == qv::ScreenMode::Graphics) frames.push_back(m);
  }
};

// A real chart of 500 days (period 21 centred, 4 % envelope, indicator 4 over
// 10 days) at its save question, "Y" and Enter there, which asks for the
// picture's name over the question, and the six keys of "CHART1" typed
// there (the input ends before the name is entered, so nothing is saved).
// Frame 0 is the chart at its question, frame 2 the one after the Enter.
const std::vector<qv::ScreenModel>& chartFrames() {
  static const std::vector<qv::ScreenModel> frames = [] {
    std::vector<qv::Key> keys;
    auto line = [&](std::string_view text, bool enter = true) {
      for (unsigned char c : text) keys.push_back({qv::Key::Kind::Char, c});
      if (enter) keys.push_back({qv::Key::Kind::Enter, 0});
    };
    for (const char* answer : {"21", "Y", "4", "4", "10", "Y"}) line(answer);
    line("CHART1", false);
    ScriptedKeys source(keys);
    GraphicsFrames presenter;
    qv::Screen screen(source, presenter);
    qv::Console console(screen);
    qv::Session session(console);
    qv::bench::fillWanderingDays(session.days);
    try {
      qv::setUpChart(session);
    } catch (const qv::ProgramEnd&) {
    }
    return presenter.frames;
  }();
  return frames;
}
constexpr size_t kEnterFrame = 2;

using qv::test::TerminalKind;
struct ChartMode {
  const char* name;
  TerminalKind kind;
  int cellWidth, cellHeight, columns, rows;
  int maxWidth = 0, maxHeight = 0;  // the terminal's graphics maximum (0: none said)
};
// The terminals and fonts of the README's table.
const ChartMode kModes[] = {
    {"xterm fixed 8x13", TerminalKind::Xterm379, 8, 13, 80, 25, 1600, 1200},
    {"xterm fixed 8x13 80x24", TerminalKind::Xterm379, 8, 13, 80, 24, 1600, 1200},
    {"xterm fixed 8x13 120x40", TerminalKind::Xterm379, 8, 13, 120, 40, 1600, 1200},
    {"xterm DejaVu 10 (8x17)", TerminalKind::Xterm379, 8, 17, 80, 25, 1000, 1000},
    {"xterm DejaVu 14 (12x24)", TerminalKind::Xterm379, 12, 24, 80, 25, 1000, 1000},
    {"xterm DejaVu 20 (17x33) max 1000", TerminalKind::Xterm379, 17, 33, 80, 25, 1000, 1000},
    // mlterm leaves the black unpainted where it reports a black background,
    // and paints it on any other.
    {"mlterm 8x16", TerminalKind::MltermOnBlack, 8, 16, 80, 25},
    {"mlterm 8x17", TerminalKind::MltermOnBlack, 8, 17, 80, 25},
    {"mlterm 8x16 background not black", TerminalKind::Mlterm, 8, 16, 80, 25},
    {"mlterm 8x17 background not black", TerminalKind::Mlterm, 8, 17, 80, 25},
    {"kitty 8x16", TerminalKind::Kitty, 8, 16, 80, 25},
    {"kitty 8x16 80x24", TerminalKind::Kitty, 8, 16, 80, 24},
    {"kitty DejaVu 20 (16x32)", TerminalKind::Kitty, 16, 32, 80, 25},
    {"unicode braille", TerminalKind::TextOnly, 8, 16, 80, 25},
};

// The bytes of the frame that shows the finished chart, the most any key
// typed at its questions costs (the Enter between them included) and that
// Enter alone, each against the chart; and the share of the target (the
// largest rectangle of the text screen's proportions the terminal can draw)
// that the picture covers, across and down.
void BM_ChartBytes(benchmark::State& state) {
  const ChartMode& mode = kModes[state.range(0)];
  state.SetLabel(mode.name);
  const auto& frames = chartFrames();
  uint64_t chartBytes = 0, keyBytes = 0, enterBytes = 0;
  qv::PictureLayout layout;
  for (auto _ : state) {
    CountingPort port;
    port.terminal = {mode.columns, mode.rows, 0, 0};
    // The terminal's habits as the quirks table gives them for its replies.
    const qv::GraphicsProfile profile = qv::test::profileOf(
        {mode.kind, mode.columns, mode.rows, mode.cellWidth, mode.cellHeight, mode.maxWidth, mode.maxHeight});
    qv::TerminalPresenter p(port, profile, [] { return int64_t{0}; });
    p.awaitingAnswer(frames[0]);
    chartBytes = port.bytes;
    keyBytes = 0;
    for (size_t k = 1; k < frames.size(); ++k) {
      const uint64_t before = port.bytes;
      if (k == kEnterFrame) p.awaitingAnswer(frames[k]);
      else p.echoed(frames[k]);
      keyBytes = std::max(keyBytes, port.bytes - before);
      if (k == kEnterFrame) enterBytes = port.bytes - before;
    }
    layout = p.layout();
  }
  auto ratio = [](uint64_t a, uint64_t b) { return static_cast<double>(a) / static_cast<double>(b); };
  state.counters["chart_bytes"] = static_cast<double>(chartBytes);
  state.counters["key_bytes_max"] = static_cast<double>(keyBytes);
  state.counters["key_to_chart"] = ratio(keyBytes, chartBytes);
  state.counters["enter_to_chart"] = ratio(enterBytes, chartBytes);
  if (layout.width > 0 && mode.kind != TerminalKind::TextOnly) {
    state.counters["picture_w"] = layout.width;
    state.counters["picture_h"] = layout.height;
    state.counters["target_share_w"] = ratio(static_cast<uint64_t>(layout.width), static_cast<uint64_t>(layout.targetWidth));
    state.counters["target_share_h"] =
        ratio(static_cast<uint64_t>(layout.height), static_cast<uint64_t>(layout.targetHeight));
  }
}
BENCHMARK(BM_ChartBytes)->DenseRange(0, static_cast<int>(std::size(kModes)) - 1)->Unit(benchmark::kMillisecond);

// What img2sixel -e writes for a bitmap (as a PNG handed to it once); 0 if it cannot be run.
uint64_t img2sixelBytes(const qv::Bitmap& bitmap, const std::string& name) {
  const std::string png = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(png, std::ios::binary) << qv::encodePng(bitmap);
  uint64_t bytes = 0;
  if (std::FILE* p = ::popen(("img2sixel -e '" + png + "' 2>/dev/null").c_str(), "r")) {
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) bytes += n;
    if (::pclose(p) != 0) bytes = 0;
  }
  std::filesystem::remove(png);
  return bytes;
}

// The whole sixel chart (as xterm gets it: black by register fill) beside
// img2sixel -e of the same image at the same size, for each sixel terminal
// of the table. img2sixel 1.10 -e draws
// its picture one pixel to the left, losing the first column, so it is also
// given the image with a blank column in front, which it turns into the same
// picture: both ratios are reported.
void BM_SixelAgainstImg2sixel(benchmark::State& state) {
  // The picture as the program sends it to that terminal (its mapping, without the blank top).
  const ChartMode& mode = kModes[state.range(0)];
  const qv::GraphicsProfile profile = qv::test::profileOf(
      {mode.kind, mode.columns, mode.rows, mode.cellWidth, mode.cellHeight, mode.maxWidth, mode.maxHeight});
  const qv::PictureLayout layout = qv::fitPicture(profile, {mode.columns, mode.rows, 0, 0});
  qv::RasterMapping mapping = layout.mapping;
  if (layout.scaleY > 0) mapping.y = qv::AxisMapping::proportional(200, 200 * layout.scaleY);
  else mapping.y = qv::AxisMapping::perCell(25, qv::evenLineSizes(layout.cellPixelsY, qv::GlyphAxis::Down));
  const qv::ScreenImage& chart = chartFrames()[0].image;
  const qv::Bitmap scaled = qv::mapRaster(chart, mapping);
  qv::Bitmap shifted(scaled.width + 1, scaled.height);
  for (int y = 0; y < scaled.height; ++y)
    for (int x = 0; x < scaled.width; ++x) shifted.set(x + 1, y, scaled.at(x, y));
  const uint64_t theirs = img2sixelBytes(scaled, "qv-bench-chart.png");
  const uint64_t theirsSame = img2sixelBytes(shifted, "qv-bench-chart-shifted.png");
  if (theirs == 0 || theirsSame == 0) {
    state.SkipWithError("img2sixel is not available");
    return;
  }
  uint64_t ours = 0, painted = 0;
  for (auto _ : state) {
    const std::string s = qv::encodeSixel(scaled, qv::SixelBackground::RegisterFill);
    ours = s.size();
    benchmark::DoNotOptimize(s.data());
  }
  painted = qv::encodeSixel(scaled, qv::SixelBackground::Painted).size();
  state.SetLabel(std::string(mode.name) + " " + std::to_string(scaled.width) + "x" + std::to_string(scaled.height));
  state.counters["ours_bytes"] = static_cast<double>(ours);
  state.counters["ours_painted_bytes"] = static_cast<double>(painted);
  state.counters["img2sixel_e_bytes"] = static_cast<double>(theirs);
  state.counters["img2sixel_e_same_picture_bytes"] = static_cast<double>(theirsSame);
  state.counters["ours_to_img2sixel_e"] = static_cast<double>(ours) / static_cast<double>(theirs);
  state.counters["ours_to_img2sixel_e_same_picture"] = static_cast<double>(ours) / static_cast<double>(theirsSame);
}
BENCHMARK(BM_SixelAgainstImg2sixel)->DenseRange(0, 7)->ArgNames({"terminal"})->Unit(benchmark::kMillisecond);

}  // namespace
