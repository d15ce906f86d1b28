// The exponentially smoothed indicators: median RSI with directional
// volatility (18), volume divergence (21), triple exponential (22) and
// weighted direction (24). Each walks the days once and carries its smoothed
// values from day to day; the day count enters only through the weight.
//
// A day without a result (a zero divisor, the logarithm of a value that is not
// positive, the weight of a day count of -1) carries the slot before it.
#include <cmath>
#include <string>

#include "indicators/conventions.h"
#include "indicators/indicators.h"

namespace qv {
namespace {

enum class TrixSource { MidPrice, Close, Breadth };

// Asked again at once until the whole answer is one of the six letters; V is
// offered by the prompt but is not one of them.
TrixSource askTrixSource(Console& console) {
  for (;;) {
    const std::string a = console.askText("TRIX OF (C)LOSE ,(V)OLUME OR (B)READTH?(C/V/B)");
    if (a == "M" || a == "m") return TrixSource::MidPrice;
    if (a == "C" || a == "c") return TrixSource::Close;
    if (a == "B" || a == "b") return TrixSource::Breadth;
  }
}

// Derived from the day's fields where it is used; nothing is written back.
float trixValue(const DayRow& day, TrixSource source) {
  switch (source) {
    case TrixSource::MidPrice:
      return (day.high + day.low) * 0.5f;
    case TrixSource::Close:
      return day.close;
    case TrixSource::Breadth:
      break;
  }
  return day.totalIssues + 3000.0f;
}

// The smoothers start from the logarithm of day 3, so flat data shows 0 from
// day 1 on. Where day 3 is missing or not positive, the first day with a
// positive value seeds them instead; with no such day no day has a result.
float trixSeed(const Session& s, TrixSource source) {
  const int last = dayCountOf(s.days);
  if (last >= 3) {
    const float seed = logarithm(trixValue(s.days[3], source));
    if (hasResult(seed)) return seed;
  }
  for (int d = 1; d <= last; ++d) {
    const float seed = logarithm(trixValue(s.days[d], source));
    if (hasResult(seed)) return seed;
  }
  return kNoResult;
}

}  // namespace

void computeTripleExponential(Session& s) {
  const float n = s.console.askNumber("ENTER # OF DAYS FOR TRIX FILTER");
  const TrixSource source = askTrixSource(s.console);
  s.console.clearScreen();

  // Written as 1 / (0.5 N + 0.5), the same weight as smoothingWeight; the
  // rounding of this form is the one the values depend on.
  const float w = quotient(1.0f, 0.5f * n + 0.5f);
  const float seed = trixSeed(s, source);

  Series& out = s.indicatorSeries;
  float e1 = seed, e2 = seed, e3 = seed, previous = seed;
  const int last = dayCountOf(s.days);
  for (int d = 1; d <= last; ++d) {
    const float l = logarithm(trixValue(s.days[d], source));
    // A day without a logarithm is skipped by the smoothers too, so one bad
    // day does not end the series.
    if (!hasResult(l)) {
      out[d] = out[d - 1];
      continue;
    }
    e1 = e1 + w * (l - e1);
    e2 = e2 + w * (e1 - e2);
    e3 = e3 + w * (e2 - e3);
    out[d] = dayValue(e3 - previous, out[d - 1]);
    previous = e3;
  }
}

void computeMedianRsiDirectionalVolatility(Session& s) {
  const float n = s.console.askNumber("  filter DAYS?");
  const float w = smoothingWeight(n);
  s.console.clearScreen();

  // The up series restarts from zero after every day whose mid price did not
  // rise, because that day's slot keeps the zero it started with.
  Series& up = s.workSeriesB;
  Series& out = s.indicatorSeries;
  const int last = dayCountOf(s.days);
  for (int d = 2; d <= last; ++d) {
    if (s.days[d].midPrice > s.days[d - 1].midPrice) {
      const float r = s.days[d].high - s.days[d].low;
      // The weight is divided by the range; a zero range gives no result.
      const float u = (1.0f - w) * up[d - 1] + quotient(w, r);
      up[d] = dayValue(u, up[d - 1]);
      out[d] = dayValue(u, out[d - 1]);
    } else {
      out[d] = 0.0f;
    }
  }
}

void computeWeightedDirection(Session& s) {
  const float n = s.console.askNumber("ENTER # DAYS");
  const float w = smoothingWeight(n);
  s.console.clearScreen();
  const int last = dayCountOf(s.days);
  // Day 1 is seeded from day 2, so a single day has no result and shows 0.
  if (last < 2) return;

  Series& out = s.indicatorSeries;
  float range = s.days[2].high - s.days[2].low;
  out[1] = dayValue(quotient(s.days[2].close - s.days[1].close, range), out[0]);
  for (int d = 2; d <= last; ++d) {
    range = w * (s.days[d].high - s.days[d].low) + (1.0f - w) * range;
    const float c = s.days[d].close - s.days[d - 1].close;
    // On day 2 the smoothed range is the seed again, so day 2 repeats day 1.
    out[d] = dayValue(quotient(w * c, range) + (1.0f - w) * out[d - 1], out[d - 1]);
  }
}

void computeVolumeDivergence(Session& s) {
  s.console.printAt(24, 1);
  const float n = s.console.askNumber("NO. OF DAYS FOR INDEX :");
  const float w = smoothingWeight(n);
  s.console.clearScreen();

  Series& price = s.upperEnvelope;  // smoothed typical price, from zero
  Series& balance = s.workSeriesA;  // smoothed up/down balance of totalIssues
  Series& out = s.indicatorSeries;
  const int last = dayCountOf(s.days);
  for (int d = 1; d <= last; ++d) {
    const DayRow& day = s.days[d];
    const DayRow& before = s.days[d - 1];
    price[d] = dayValue((1.0f - w) * price[d - 1] + ((day.high + day.low + day.close) * w) / 3.0f, price[d - 1]);
    // An unchanged close keeps the balance's starting zero, so the smoothing
    // below lets the balance decay on such a day.
    float moved = 0.0f;
    if (day.close > before.close) {
      moved = balance[d - 1] + day.totalIssues;
    } else if (day.close < before.close) {
      moved = balance[d - 1] - day.totalIssues;
    }
    balance[d] = dayValue((1.0f - w) * balance[d - 1] + w * moved, balance[d - 1]);
    // A smoothed price of zero (all prices zero so far) gives no result.
    out[d] = dayValue(quotient(balance[d], price[d]), out[d - 1]);
  }
  s.console.clearScreen();
}

}  // namespace qv
