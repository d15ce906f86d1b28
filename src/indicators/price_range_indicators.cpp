// PLACEHOLDER until this family is built: the functions below do nothing yet.
#include "indicators/indicators.h"
namespace qv {
void computeRelativeVolume(Session&) {}
void computeBackcastRange(Session&) {}
void computePercentRange(Session&) {}
void computeVolatility(Session&) {}
}  // namespace qv
