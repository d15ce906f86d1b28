// The band-pass design: the four cycle lengths become edges in cycles per
// data interval, each transition band a cosine ramp, and the weights a
// symmetric table whose mean is taken out so a level series filters to zero.
// Every step is single precision in the order the design is defined.
#include "filter/band_pass_design.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {
namespace {

constexpr float kNoResult = std::numeric_limits<float>::quiet_NaN();
constexpr float kTwoPi = kPi * 2.0f;

// numerator / divisor; no result for a zero divisor.
float quotient(float numerator, float divisor) { return divisor == 0.0f ? kNoResult : numerator / divisor; }

}  // namespace

bool asksWeightCountAgain(float answer) {
  const float half = answer * 0.5f;
  return half == std::trunc(half);
}

int weightsFor(float answer) {
  const float m = answer * 0.5f - 0.5f;
  if (!(m >= 0.0f)) return 0;
  const float sides = std::min(std::floor(m), static_cast<float>(kMaxFilterWeights / 2));
  return 2 * static_cast<int>(sides) + 1;
}

float periodsPerYearFor(float answer) {
  if (answer == 1.0f) return 12.0f;
  if (answer == 2.0f) return 52.0f;
  if (answer == 3.0f) return 356.0f;
  return answer;
}

float angularFrequency(float cycleLength) { return quotient(kTwoPi, cycleLength); }

float errorFactor(float weightCount, float lowCutoffFrequency, float lowRolloffFrequency, float periodsPerYear) {
  return weightCount * (std::abs(lowCutoffFrequency - lowRolloffFrequency) * periodsPerYear);
}

std::optional<FilterWeights> designBandPass(const BandPassDesign& d) {
  const int nw = weightsFor(d.weightCount);
  if (nw == 0) return std::nullopt;
  const int m = nw / 2;

  const float w1 = angularFrequency(d.lowCutoff);
  const float w2 = angularFrequency(d.lowRolloff);
  const float w3 = angularFrequency(d.highRolloff);
  const float w4 = angularFrequency(d.highCutoff);

  const float s = (d.periodsPerYear * 2.0f) * kPi;  // radians per year of the sampling rate
  const float f1 = quotient(w1, s);
  const float f2 = quotient(w2, s);
  const float f3 = quotient(w3, s);
  const float f4 = quotient(w4, s);
  const float d12 = f1 - f2;
  const float d43 = f4 - f3;
  const float a1 = kTwoPi * f1;
  const float a2 = kTwoPi * f2;
  const float a3 = kTwoPi * f3;
  const float a4 = kTwoPi * f4;
  const float twoPiSquared = kTwoPi * kTwoPi;
  const float k12 = twoPiSquared * d12;
  const float k43 = twoPiSquared * d43;

  FilterWeights out;
  out.count = nw;
  const int centre = m + 1;
  out.w[static_cast<size_t>(centre)] = ((f3 + f4) - f2) - f1;
  // side(n) is the response n intervals from the centre, so it goes n places
  // from the centre on both sides.
  for (int k = 1; k <= m; ++k) {
    const float n = static_cast<float>(k);
    const float nSquared = n * n;
    const float q43 = quotient(std::cos(a3 * n) - std::cos(a4 * n), nSquared * k43);
    const float q12 = quotient(std::cos(a2 * n) - std::cos(a1 * n), nSquared * k12);
    const float side = q12 - q43;
    out.w[static_cast<size_t>(centre - k)] = side;
    out.w[static_cast<size_t>(centre + k)] = side;
  }

  float sum = 0.0f;
  for (int j = 1; j <= nw; ++j) sum = sum + out.w[static_cast<size_t>(j)];
  const float mean = sum / static_cast<float>(nw);
  for (int j = 1; j <= nw; ++j) {
    float& w = out.w[static_cast<size_t>(j)];
    w = w - mean;
    if (!std::isfinite(w)) return std::nullopt;
  }
  return out;
}

}  // namespace qv
