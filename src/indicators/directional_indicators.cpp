// PLACEHOLDER until this family is built: the functions below do nothing yet.
#include "indicators/indicators.h"
namespace qv {
void computeAdvanceDirectionalMovement(Session&) {}
void computeDirectionalBreadthOscillator(Session&) {}
}  // namespace qv
