// The indicator catalogue: number, menu label, computation - one row each.
#pragma once
#include <span>

#include "core/session.h"

namespace qv {

struct IndicatorEntry {
  int number;
  const char* label;  // the menu text, exactly
  void (*compute)(Session&);
};

std::span<const IndicatorEntry> indicatorCatalogue();
// Sets every series slot the computations may use to zero (done before each run).
void clearIndicatorSeries(Session& s);

}  // namespace qv
