// Every indicator computation: one operation each, reading the day table and
// filling the indicator series of the session.
#pragma once
#include "core/session.h"

namespace qv {

// Breadth
void computeBoltonBreadthIndex(Session& s);  // 1
void computeAdOscillator(Session& s);        // 4
void computeAdRatio(Session& s);             // 6
void computeNormalizedBreadth(Session& s);   // 14
// Trailing-window ratios
void computeDemand(Session& s);              // 2
void computeVsi(Session& s);                 // 3
void computeOpenTrin(Session& s);            // 9
void computeVolumeReversal(Session& s);      // 11
// Price range
void computeRelativeVolume(Session& s);      // 5
void computeBackcastRange(Session& s);       // 8
void computePercentRange(Session& s);        // 10
void computeVolatility(Session& s);          // 12
// Directional movement
void computeAdvanceDirectionalMovement(Session& s);    // 7
void computeDirectionalBreadthOscillator(Session& s);  // 13
// Exponentially smoothed
void computeMedianRsiDirectionalVolatility(Session& s);  // 18
void computeVolumeDivergence(Session& s);                // 21
void computeTripleExponential(Session& s);               // 22
void computeWeightedDirection(Session& s);               // 24
// Window statistics
void computeVolumeBreadthTrin(Session& s);   // 16
void computeInsideOutsideDay(Session& s);    // 23
void computeCci(Session& s);                 // 26
// Run counts and changes
void computeRateOfChange(Session& s);        // 15
void computeReversalIndex(Session& s);       // 17
void computePorkBellyIndex(Session& s);      // 20

}  // namespace qv
