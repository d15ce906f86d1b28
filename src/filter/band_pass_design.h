// The band-pass filter design: which weight-count answers are asked again
// and how many weights any other answer gives, the data spacing in periods
// per year, the error factor shown as advice, and the symmetric weight table
// built from four cycle lengths.
#pragma once
#include <array>
#include <optional>

namespace qv {

// The weight table has positions 0..50; positions 1..count are used.
inline constexpr int kMaxFilterWeights = 49;
inline constexpr float kPi = 3.1415927f;

struct FilterWeights {
  std::array<float, 51> w{};
  int count = 0;  // odd, 1..kMaxFilterWeights
  int halfWidth() const { return count / 2; }
  float operator[](int position) const { return w.at(static_cast<size_t>(position)); }
};

// What one design is made from. The cycle lengths are in years.
struct BandPassDesign {
  float weightCount = 0.0f;  // the answer as typed; weightsFor gives the weights it makes
  float lowCutoff = 0.0f;
  float lowRolloff = 0.0f;
  float highRolloff = 0.0f;
  float highCutoff = 0.0f;
  float periodsPerYear = 0.0f;
};

// The weight-count answers that are asked again: those whose half is a
// whole number (even counts, 0, the empty answer, and every number too large
// to hold a fraction). Every other answer is taken.
bool asksWeightCountAgain(float answer);

// How many weights a taken answer makes. The side values are computed for
// n = 1, 2, ... up to M = NW x 0.5 - 0.5, so a fraction counts only its whole
// steps: the largest odd whole number not above the answer (2.5 gives 1,
// 7.9 gives 7). A count below 1 makes none; more than 49 do not fit the
// table, which takes 49.
int weightsFor(float answer);

// The data spacing answer as periods per year: 1 monthly, 2 weekly, 3 daily
// (356 trading-calendar days); any other answer is the number itself.
float periodsPerYearFor(float answer);

// 2 pi / cycle length: an angular frequency in radians per year; no result
// (NaN) for a cycle length of 0 or a quotient beyond the float range.
float angularFrequency(float cycleLength);

// NW x (|w1 - w2| x P), rating the length against the low transition band,
// with NW the answer as typed; NaN or infinity where the answers give it no
// result.
float errorFactor(float weightCount, float lowCutoffFrequency, float lowRolloffFrequency, float periodsPerYear);

// The weightsFor(d.weightCount) weights, normalised to add up to zero;
// nullopt for a count that makes no weights, or when the answers leave the
// design without a result (a cycle length or spacing of 0, equal low cut-off
// and roll-off, equal high roll-off and cut-off, or values beyond the float
// range), so no NaN or infinity ever leaves the design.
std::optional<FilterWeights> designBandPass(const BandPassDesign& d);

}  // namespace qv
