// The chart set-up dialogue: average period, centring, envelope width and
// indicator, asked anew for every chart, in the order the user meets them.
#include "chart/chart_setup.h"

#include "chart/chart_questions.h"
#include "chart/draw_chart.h"
#include "chart/indicator_menu.h"
#include "chart/moving_average.h"

namespace qv {

void setUpChart(Session& s) {
  Console& c = s.console;
  ChartSettings& chart = s.chart;

  c.printAt(24, 5);
  chart.averagePeriod = c.askNumber(kAverageQuestion.prompt);
  // Asked where the line end after the first answer left the cursor.
  const std::string centre = c.askText(kCentreQuestion.prompt);
  const bool centred = centre == "Y" || centre == "y";  // only the whole answer counts: YES is "N"
  chart.centreAverage.assign(1, centred ? 'Y' : 'N');
  c.clearScreen();

  // The default replaces zero only after the centring question; a negative period stays.
  if (chart.averagePeriod == 0.0f) chart.averagePeriod = 21.0f;
  computeMovingAverage(s.days, s.movingAverage, chart.averagePeriod);
  if (centred) {
    centreMovingAverage(s.days.dayCount, s.movingAverage, chart.averagePeriod);
    c.clearScreen();
  }

  c.printAt(23, 5);
  float percent = c.askNumber(kEnvelopeQuestion.prompt);
  if (percent == 0.0f) percent = 4.0f;
  c.clearScreen();
  chart.envelopeFraction = percent * 0.01f;

  chart.indicatorNumber = chooseIndicator(s);
  c.clearScreen();
  runIndicator(s, chart.indicatorNumber);
  c.clearScreen();

  drawChart(s);
}

}  // namespace qv
