// The trailing-window ratio indicators: demand (2), the relative strength of
// a chosen field (3), the open trin (9) and volume reversal (11). Every day's
// window sums are rebuilt from zero; terms that pair a day with the day
// before read row 0 for day 1, the real day before a days-back window.
#include "indicators/conventions.h"
#include "indicators/indicators.h"

namespace qv {
namespace {

using DayField = float DayRow::*;

// Indicator 3's field choice: 1 closes, 2 breadth (totalIssues), 3 the mid
// price; 4 to 8 name the table's fields by number. The answer is rounded like
// any other number that picks an item; one that names no field (an empty
// answer among them) takes the closes, the first choice offered.
DayField vsiField(float choice) {
  switch (roundHalfAway(choice)) {
    case 2: return &DayRow::totalIssues;
    case 3: return &DayRow::midPrice;
    case 4: return &DayRow::low;
    case 6: return &DayRow::totalIssues;
    case 7: return &DayRow::advances;
    case 8: return &DayRow::declines;
    default: return &DayRow::close;  // 1, 5 and every answer that names no field
  }
}

}  // namespace

// Indicator 2. The only indicator that checks its day count: it is asked again
// until 1 <= N <= DayCount - 5. With 5 days or fewer no answer can pass, so
// there an empty answer (0) leaves the question and nothing is computed.
void computeDemand(Session& s) {
  const float last = lastDayOf(s.days);
  float n = 0.0f;
  for (;;) {
    s.console.clearScreen();
    s.console.printAt(23, 10);
    n = s.console.askNumber(" NO. DAYS DEMAND INDEX? ==>");
    if (n >= 1.0f && n <= last - 5.0f) break;
    if (last <= 5.0f && n == 0.0f) return;
  }

  Series& out = s.indicatorSeries;
  forEachDay(n + 1.0f, last, [&](int row, float i) {
    float rise = 0.0f;
    float swing = 0.0f;
    forEachDay(i - n, i, [&](int j, float) {
      const float previousClose = s.days[j - 1].close;
      rise = (rise - previousClose) + s.days[j].high;
      swing = swing + std::abs(s.days[j].low - previousClose);
    });
    out[row] = dayValue(quotient(rise, swing), out[row - 1]);
  });
  leadInFill(out, n, n + 1.0f);
}

// Indicator 3. 100 - 100 / (up / down + 1) of the day-to-day changes of the
// chosen field over the N + 1 days i - N .. i. A window without a falling day
// has no ratio and carries the day before.
void computeVsi(Session& s) {
  s.console.clearScreen();
  s.console.printAt(23, 1);
  const float choice = s.console.askNumber("1.CLOSES 2.BREADTH 3. MEDIAN ? :");
  s.console.clearScreen();
  s.console.printAt(23, 10);
  const float n = s.console.askNumber("NO. DAYS FOR  RSI ? :");
  s.console.clearScreen();

  const DayField field = vsiField(choice);
  Series& out = s.indicatorSeries;
  forEachDay(n + 1.0f, lastDayOf(s.days), [&](int row, float i) {
    float up = 0.0f;
    float down = 0.0f;
    forEachDay(i - n, i, [&](int j, float) {
      const float before = s.days[j - 1].*field;
      const float now = s.days[j].*field;
      if (now > before) up = (up - before) + now;
      if (now < before) down = down + std::abs(now - before);
    });
    const float ratio = quotient(up, down);
    out[row] = dayValue(100.0f - 100.0f / (ratio + 1.0f), out[row - 1]);
  });
  leadInFill(out, n + 1.0f, n + 1.0f);
}

// Indicator 9. (advances / declines) / (close-over-low / high-over-close)
// over the N + 1 days i - N .. i, evaluated as (A / (D * CL)) * HC. The
// leading days show 1, the neutral value, not a computed day.
void computeOpenTrin(Session& s) {
  const float n = s.console.askNumber("NO. DAYS FOR OPEN TRIN INDEX?:");
  s.console.clearScreen();

  Series& out = s.indicatorSeries;
  forEachDay(n + 1.0f, lastDayOf(s.days), [&](int row, float i) {
    float advances = 0.0f;
    float declines = 0.0f;
    float closeOverLow = 0.0f;
    float highOverClose = 0.0f;
    forEachDay(i - n, i, [&](int j, float) {
      const DayRow& d = s.days[j];
      advances = advances + d.advances;
      declines = declines + d.declines;
      closeOverLow = (closeOverLow - d.low) + d.close;
      highOverClose = (highOverClose - d.close) + d.high;
    });
    out[row] = dayValue(quotient(advances, declines * closeOverLow) * highOverClose, out[row - 1]);
  });
  leadInFillConstant(out, n, 1.0f);
}

// Indicator 11. A tally of new highs and new lows confirmed (+1) or
// contradicted (-1) by totalIssues, run through the N days i - N + 1 .. i and
// added after every day, so the oldest day counts N times and the newest
// once; then smoothed 0.33 / 0.67 with the day before.
void computeVolumeReversal(Session& s) {
  s.console.clearScreen();
  s.console.printAt(23, 10);
  const float n = s.console.askNumber("NO. DAYS FOR VRSI?==>");
  s.console.clearScreen();

  Series& out = s.indicatorSeries;
  forEachDay(n + 1.0f, lastDayOf(s.days), [&](int row, float i) {
    float tally = 0.0f;
    float total = 0.0f;
    forEachDay(i - n + 1.0f, i, [&](int j, float) {
      const DayRow& d = s.days[j];
      const DayRow& before = s.days[j - 1];
      if (d.high > before.high && d.totalIssues > before.totalIssues) tally = tally + 1.0f;
      if (d.high > before.high && d.totalIssues < before.totalIssues) tally = tally - 1.0f;
      if (d.low < before.low && d.totalIssues < before.totalIssues) tally = tally + 1.0f;
      if (d.low < before.low && d.totalIssues > before.totalIssues) tally = tally - 1.0f;
      total = total + tally;
    });
    out[row] = dayValue(0.33f * total + 0.67f * out[row - 1], out[row - 1]);
  });
  leadInFill(out, n, n + 1.0f);
}

}  // namespace qv
