// The band-pass filter design: which weight counts a design takes, the data
// spacing in periods per year, the error factor shown as advice, and the
// symmetric weight table built from four cycle lengths.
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
  int weightCount = 0;
  float lowCutoff = 0.0f;
  float lowRolloff = 0.0f;
  float highRolloff = 0.0f;
  float highCutoff = 0.0f;
  float periodsPerYear = 0.0f;
};

// An answer to the weight-count question that a design can use: an odd whole
// number from 1 to 49. Even counts (and 0) are what the prompt forbids; other
// counts do not fit the weight table or give no symmetric table.
bool isUsableWeightCount(float answer);

// The data spacing answer as periods per year: 1 monthly, 2 weekly, 3 daily
// (356 trading-calendar days); any other answer is the number itself.
float periodsPerYearFor(float answer);

// 2 pi / cycle length: an angular frequency in radians per year; no result
// (NaN) for a cycle length of 0 or a quotient beyond the float range.
float angularFrequency(float cycleLength);

// NW x (|w1 - w2| x P), rating the length against the low transition band;
// NaN or infinity where the answers give it no result.
float errorFactor(int weightCount, float lowCutoffFrequency, float lowRolloffFrequency, float periodsPerYear);

// The weights, normalised to add up to zero; nullopt when the answers leave
// the design without a result (a cycle length or spacing of 0, equal low
// cut-off and roll-off, equal high roll-off and cut-off, or values beyond the
// float range), so no NaN or infinity ever leaves the design.
std::optional<FilterWeights> designBandPass(const BandPassDesign& d);

}  // namespace qv
