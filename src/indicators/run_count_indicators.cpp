// PLACEHOLDER until this family is built: the functions below do nothing yet.
#include "indicators/indicators.h"
namespace qv {
void computeRateOfChange(Session&) {}
void computeReversalIndex(Session&) {}
void computePorkBellyIndex(Session&) {}
}  // namespace qv
