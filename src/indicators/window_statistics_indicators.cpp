// PLACEHOLDER until this family is built: the functions below do nothing yet.
#include "indicators/indicators.h"
namespace qv {
void computeVolumeBreadthTrin(Session&) {}
void computeInsideOutsideDay(Session&) {}
void computeCci(Session&) {}
}  // namespace qv
