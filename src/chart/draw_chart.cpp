// Chart rendering: frame, bars and close ticks, average and envelope dots,
// the indicator line, the scale labels, the two information lines and the
// save dialogue, in that order, because later text cells replace the pixels
// under them.
#include "chart/draw_chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "chart/chart_geometry.h"
#include "chart/chart_questions.h"
#include "chart/picture_file.h"
#include "core/main_menu.h"
#include "core/number_format.h"

namespace qv {

namespace {

// A value too far out for a 16-bit coordinate (or not a number at all) is
// off the screen: its point is not drawn, never drawn at a wrapped position.
void plotAt(Screen& screen, float x, float y) {
  if (!fitsInt16(x) || !fitsInt16(y)) return;
  screen.plotPoint(roundHalfAway(x), roundHalfAway(y));
}

// A line end far outside the screen is moved to the nearest edge like any
// other outside end (rounding stops at the 16-bit limit, and the limit then
// clamps to the same edge). An end that is not a number has no place: the
// line is left out.
void lineBetween(Screen& screen, float x1, float y1, float x2, float y2) {
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return;
  screen.drawLine(roundHalfAway(x1), roundHalfAway(y1), roundHalfAway(x2), roundHalfAway(y2));
}

void drawFrame(Screen& screen) {
  screen.drawLine(0, 0, 639, 0);
  screen.drawLine(639, 0, 639, 199);
  screen.drawLine(639, 199, 0, 199);
  screen.drawLine(0, 199, 0, 0);
}

void drawDays(Session& s, const ChartScales& scales, int dayCount) {
  Screen& screen = s.console.screen();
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
    plotAt(screen, x, priceRow(s.upperEnvelope[slot]));
    plotAt(screen, x, priceRow(s.lowerEnvelope[slot]));

    lineBetween(screen, x, priceRow(day.high), x, priceRow(day.low));
    const float closeRow = priceRow(day.close);
    lineBetween(screen, x, closeRow, x + 2.0f, closeRow);
    plotAt(screen, x, priceRow(average));

    const float y = indicatorRow(s.indicatorSeries[slot]);
    lineBetween(screen, previousX, previousY, x, y);
    previousX = x;
    previousY = y;
  }
}

void printLabel(Console& c, int row, int column, float value) {
  c.printAt(row, column);
  c.print(formatPriceField(value));
}

// Seven values per scale; label row 25 - 4k is the text row holding pixel
// row 199 - 199k/6, so each label is level with the value it names.
void printScaleLabels(Console& c, const ChartScales& scales) {
  printLabel(c, 25, 1, scales.price.bottom);
  printLabel(c, 25, 12, scales.indicator.bottom);
  for (int k = 1; k <= 6; ++k) {
    const float step = static_cast<float>(k);
    printLabel(c, 25 - 4 * k, 1, (scales.price.span * step) / 6.0f + scales.price.bottom);
    printLabel(c, 25 - 4 * k, 12, (scales.indicator.span * step) / 6.0f + scales.indicator.bottom);
  }
}

void printInformationLines(Session& s, int dayCount) {
  Console& c = s.console;
  c.printAt(24, 20);
  c.print("DJI:");
  c.printNumber(s.days[1].date);
  c.print("-");
  c.printNumber(s.days[dayCount].date);

  c.printAt(25, 20);
  c.print(" #");
  c.printNumber(s.chart.indicatorNumber);
  c.print("=");
  c.printNumber(s.indicatorSeries[static_cast<size_t>(dayCount)]);
  c.print("DJ=");
  c.printNumber(s.days[dayCount].close);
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

void drawChart(Session& s) {
  Console& c = s.console;
  const int dayCount = std::clamp(s.days.dayCount, 0, kMaxDays);

  c.enterGraphicsMode();
  drawFrame(c.screen());
  // Without days there is nothing to scale or label; the empty frame still
  // waits for the save answer, so the user sees that no chart was drawn.
  if (dayCount > 0) {
    const ChartScales scales = findScales(s.days, s.indicatorSeries, dayCount);
    drawDays(s, scales, dayCount);
    printScaleLabels(c, scales);
    printInformationLines(s, dayCount);
  }
  askToSave(c, s.days.dataFileName);
  resetToTextAndShowMainMenu(s);
}

}  // namespace qv
