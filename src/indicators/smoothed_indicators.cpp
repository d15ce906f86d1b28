// PLACEHOLDER until this family is built: the functions below do nothing yet.
#include "indicators/indicators.h"
namespace qv {
void computeMedianRsiDirectionalVolatility(Session&) {}
void computeVolumeDivergence(Session&) {}
void computeTripleExponential(Session&) {}
void computeWeightedDirection(Session&) {}
}  // namespace qv
