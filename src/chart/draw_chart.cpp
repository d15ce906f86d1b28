// Chart rendering: frame, bars and close ticks, average and envelope dots,
// the indicator line, the scale labels, the two information lines and the
// save dialogue, in that order, because later text cells replace the pixels
// under them.
#include "chart/draw_chart.h"

#include <algorithm>
#include <string>

#include "chart/chart_geometry.h"
#include "chart/chart_questions.h"
#include "chart/picture_file.h"
#include "chart/screen_canvas.h"
#include "core/main_menu.h"
#include "core/number_format.h"

namespace qv {

namespace {

void drawFrame(Canvas& canvas) {
  canvas.part("frame");
  canvas.line(0.0f, 0.0f, 639.0f, 0.0f);
  canvas.line(639.0f, 0.0f, 639.0f, 199.0f);
  canvas.line(639.0f, 199.0f, 0.0f, 199.0f);
  canvas.line(0.0f, 199.0f, 0.0f, 0.0f);
}

void drawDays(Session& s, Canvas& canvas, const ChartScales& scales, int dayCount) {
  const float fraction = s.chart.envelopeFraction;
  auto priceRow = [&](float v) { return rowOf(scales.price, v); };
  auto indicatorRow = [&](float v) { return rowOf(scales.indicator, v); };

  // The indicator line begins at column 1, level with day 2's value.
  float previousX = 1.0f;
  float previousY = indicatorRow(s.indicatorSeries[2]);
  for (int i = 1; i <= dayCount; ++i) {
    const size_t slot = static_cast<size_t>(i);
    const DayRow& day = s.days[i];
    const float x = dayColumn(i, dayCount);
    const float average = s.movingAverage[slot];

    s.upperEnvelope[slot] = average * (fraction + 1.0f);
    s.lowerEnvelope[slot] = average * (1.0f - fraction);
    canvas.part("envelope");
    canvas.point(x, priceRow(s.upperEnvelope[slot]));
    canvas.point(x, priceRow(s.lowerEnvelope[slot]));

    canvas.part("bars");
    canvas.line(x, priceRow(day.high), x, priceRow(day.low));
    const float closeRow = priceRow(day.close);
    canvas.line(x, closeRow, x + 2.0f, closeRow);
    canvas.part("average");
    canvas.point(x, priceRow(average));

    canvas.part("indicator");
    const float y = indicatorRow(s.indicatorSeries[slot]);
    canvas.line(previousX, previousY, x, y);
    previousX = x;
    previousY = y;
  }
}

void printLabel(Canvas& canvas, int row, int column, float value) {
  canvas.text(row, column, formatPriceField(value));
}

// Seven values per scale; label row 25 - 4k is the text row holding pixel
// row 199 - 199k/6, so each label is level with the value it names.
void printScaleLabels(Canvas& canvas, const ChartScales& scales) {
  canvas.part("labels");
  printLabel(canvas, 25, 1, scales.price.bottom);
  printLabel(canvas, 25, 12, scales.indicator.bottom);
  for (int k = 1; k <= 6; ++k) {
    const float step = static_cast<float>(k);
    printLabel(canvas, 25 - 4 * k, 1, (scales.price.span * step) / 6.0f + scales.price.bottom);
    printLabel(canvas, 25 - 4 * k, 12, (scales.indicator.span * step) / 6.0f + scales.indicator.bottom);
  }
}

// Each line is one text: its items always fit the row from column 20. A
// named line stands where the menu's indicator number would.
void printInformationLines(Session& s, Canvas& canvas, int dayCount) {
  canvas.part("information");
  canvas.text(24, 20, "DJI:" + formatNumber(s.days[1].date) + "-" + formatNumber(s.days[dayCount].date));
  const std::string label =
      s.chart.lineName.empty() ? " #" + formatNumber(s.chart.indicatorNumber) : " " + s.chart.lineName;
  canvas.text(25, 20,
              label + "=" + formatNumber(s.indicatorSeries[static_cast<size_t>(dayCount)]) + "DJ=" +
                  formatNumber(s.days[dayCount].close));
}

// The picture saved is the screen as it stands, typed answers included.
void askToSave(Console& c, const std::string& dataFileName) {
  c.printAt(25, 60);
  const std::string answer = c.askText(kSaveQuestion.prompt, true);
  if (answer != "Y" && answer != "y") return;
  c.printAt(25, 60);
  const std::string name = c.askText(kPictureNameQuestion.prompt, true);
  savePicture(name, c.screen().image(), dataFileName);
}

}  // namespace

void drawChartOn(Session& s, Canvas& canvas) {
  const int dayCount = std::clamp(s.days.dayCount, 0, kMaxDays);
  drawFrame(canvas);
  // Without days there is nothing to scale or label.
  if (dayCount == 0) return;
  const ChartScales scales = findScales(s.days, s.indicatorSeries, dayCount);
  drawDays(s, canvas, scales, dayCount);
  printScaleLabels(canvas, scales);
  printInformationLines(s, canvas, dayCount);
}

void drawChart(Session& s) {
  Console& c = s.console;
  c.enterGraphicsMode();
  // Without days the empty frame still waits for the save answer, so the
  // user sees that no chart was drawn.
  ScreenCanvas screen(c);
  drawChartOn(s, screen);
  askToSave(c, s.days.dataFileName);
  resetToTextAndShowMainMenu(s);
}

}  // namespace qv
