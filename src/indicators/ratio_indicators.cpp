// PLACEHOLDER until this family is built: the functions below do nothing yet.
#include "indicators/indicators.h"
namespace qv {
void computeDemand(Session&) {}
void computeVsi(Session&) {}
void computeOpenTrin(Session&) {}
void computeVolumeReversal(Session&) {}
}  // namespace qv
