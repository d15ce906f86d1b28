// Indicator 27 from the chart's questions to its save question, for weight
// counts the filter's loops are not built for: each is taken (an even one
// asked again), the chart is drawn whole with the filter's last value on its
// bottom line, and the dialogue comes back to the text screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/chart_setup.h"
#include "core/number_format.h"
#include "support/recording_session.h"

namespace qv {
namespace {

// Keeps the whole screen as it stood at each question.
class ModelAtQuestion : public Presenter {
 public:
  void awaitingAnswer(const ScreenModel& m) override { models.push_back(m); }
  std::vector<ScreenModel> models;
};

void loadDays(Session& s, int count) {
  s.days.dayCount = count;
  for (int i = 1; i <= count; ++i) {
    const float t = static_cast<float>(i);
    const float close = 200.0f + 0.1f * t + 15.0f * std::sin(t * 0.07f) + 4.0f * std::sin(t * 0.9f);
    s.days[i] = storedDay(870000.0f + t, close + 2.0f, close - 2.5f, close, 600.0f, 500.0f);
  }
}

TEST(DigitalFilterChart, WeightCountsOutsideTheLoopsEndInOrderWithAWholeChart) {
  constexpr int kDays = 120;
  const struct {
    std::vector<std::string> counts;  // the answers to the weight question, the last one taken
    bool adds;                        // the filter adds anything onto the zero series
  } cases[] = {{{"-3"}, false}, {{"0", "1"}, false}, {{"1"}, false}, {{"2.5"}, false}, {{"49"}, true}, {{"51"}, true}};
  Series fortyNine{};
  for (const auto& c : cases) {
    std::vector<std::string> answers = {"", "", "", "27"};
    answers.insert(answers.end(), c.counts.begin(), c.counts.end());
    answers.insert(answers.end(), {"1", ".5", ".1", ".05", "2", "N", ""});
    test::SessionOver<ModelAtQuestion> r(answers);
    loadDays(r.session, kDays);
    const std::string what = "weights " + c.counts.back();
    setUpChart(r.session);

    EXPECT_EQ(r.keys.pending(), 0u) << what;
    EXPECT_FALSE(r.screen.graphicsShown()) << what << ": back on the text screen";
    const Series& s = r.session.indicatorSeries;
    for (size_t i = 0; i < s.size(); ++i) ASSERT_TRUE(std::isfinite(s[i])) << what << " slot " << i;
    for (size_t i = kDays + 1; i < s.size(); ++i) ASSERT_EQ(s[i], 0.0f) << what << " slot " << i;
    bool anyValue = false;
    for (float v : s) anyValue = anyValue || v != 0.0f;
    EXPECT_EQ(anyValue, c.adds) << what;
    if (c.counts.back() == "49") fortyNine = s;
    if (c.counts.back() == "51") {
      EXPECT_EQ(s, fortyNine) << "51 weights are the table's 49";
    }

    // The save question stands on the drawn chart: its frame, and the
    // bottom line with indicator 27 and the series' last value.
    ASSERT_FALSE(r.presenter.models.empty()) << what;
    const ScreenModel& chart = r.presenter.models.back();
    ASSERT_EQ(chart.mode, ScreenMode::Graphics) << what;
    for (const auto& [x, y] : {std::pair{400, 0}, {639, 0}, {639, 100}, {639, 199}, {400, 199}})
      EXPECT_TRUE(chart.image.pixel(x, y)) << what << ": frame at " << x << ", " << y;
    std::string bottom;
    for (const ShadowCell& cell : chart.shadow[24]) bottom += cell.known ? static_cast<char>(cell.ch) : '?';
    const std::string info = " # 27 =" + formatNumber(s[kDays]) + "DJ=" + formatNumber(r.session.days[kDays].close);
    EXPECT_EQ(test::cells(bottom, 20, info.size()), info) << what;
    EXPECT_EQ(test::cells(bottom, 60, 12), "SAVE?(Y/N)? ") << what;
  }
}

}  // namespace
}  // namespace qv
