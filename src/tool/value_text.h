// A value as the data file writes it, without the blanks around it.
#pragma once
#include <string>

#include "core/number_format.h"

namespace qv {

// "1512.3": formatNumber's sign position, digits and trailing blank taken
// off, so nothing is rounded a second time.
inline std::string valueText(float v) {
  const std::string text = formatNumber(v);
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace qv
