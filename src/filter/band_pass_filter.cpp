// PLACEHOLDER until the filter is built.
#include "filter/band_pass_filter.h"
namespace qv {
void runDigitalFilters(Session&) {}
}  // namespace qv
