// Benchmark of the whole chart path on a full table of 500 days: the set-up
// answers (period 21 centred, 4 % envelope, indicator 4 over 10 days), the
// moving average, the indicator, every pixel of the chart and its labels, and
// the picture file's bytes of the finished screen. Also the drawing and the
// picture encoding alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_setup.h"
#include "chart/draw_chart.h"
#include "chart/picture_file.h"
#include "core/console.h"
#include "core/session.h"
#include "platform/common/key.h"
#include "platform/screen/presenter.h"
#include "platform/screen/screen.h"
#include "support/bench_session.h"
#include "support/market_days.h"

namespace {

// At the save question the chart is finished: its picture bytes are taken there.
class PictureAtSave : public qv::Presenter {
 public:
  void awaitingAnswer(const qv::ScreenModel& m) override {
    if (m.mode == qv::ScreenMode::Graphics) picture = qv::encodePicture(m.image);
  }
  std::string picture;
};

struct Desk {
  explicit Desk(const std::vector<std::string>& answers) : keys(answers) { qv::bench::fillWanderingDays(session.days); }
  qv::bench::RepeatingKeys keys;  // one chart's worth each time round
  PictureAtSave presenter;
  qv::Screen screen{keys, presenter};
  qv::Console console{screen};
  qv::Session session{console};
};

void BM_WholeChartPath(benchmark::State& state) {
  Desk desk({"21", "Y", "4", "4", "10", "N"});
  for (auto _ : state) {
    qv::setUpChart(desk.session);
    benchmark::DoNotOptimize(desk.presenter.picture.data());
  }
  if (desk.presenter.picture.size() != qv::kPictureFileBytes) state.SkipWithError("no picture taken");
}
BENCHMARK(BM_WholeChartPath);

void BM_DrawChartOnly(benchmark::State& state) {
  Desk desk({"N"});
  for (int i = 1; i <= qv::kMaxDays; ++i) {
    desk.session.movingAverage[static_cast<size_t>(i)] = desk.session.days[i].close;
    desk.session.indicatorSeries[static_cast<size_t>(i)] = static_cast<float>(i % 37) - 18.0f;
  }
  desk.session.chart.envelopeFraction = 0.04f;
  desk.session.chart.indicatorNumber = 4.0f;
  for (auto _ : state) {
    qv::drawChart(desk.session);
    benchmark::DoNotOptimize(desk.presenter.picture.data());
  }
}
BENCHMARK(BM_DrawChartOnly);

void BM_EncodePicture(benchmark::State& state) {
  qv::ScreenImage image;
  for (size_t i = 0; i < qv::ScreenImage::kBytes; ++i) image.bytes()[i] = static_cast<uint8_t>(i * 31);
  for (auto _ : state) {
    std::string bytes = qv::encodePicture(image);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_EncodePicture);

}  // namespace
