// PLACEHOLDER until this family is built: the functions below do nothing yet.
#include "indicators/indicators.h"
namespace qv {
void computeBoltonBreadthIndex(Session&) {}
void computeAdOscillator(Session&) {}
void computeAdRatio(Session&) {}
void computeNormalizedBreadth(Session&) {}
}  // namespace qv
