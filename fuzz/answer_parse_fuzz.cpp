// Fuzzes the numeric and text answer parsers and the data-field reader.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/answer_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto n = qv::parseNumericAnswer(line);
  // Only an Ok answer must be finite; under any other status the value goes unchecked.
  if (n.status == qv::NumberStatus::Ok && !std::isfinite(n.value)) std::abort();
  // There is no status to test here, so even empty input must give a finite number.
  if (!std::isfinite(qv::parseLeadingNumber(line))) std::abort();
  if (auto t = qv::parseTextAnswer(line); t && t->size() > size) std::abort();
  return 0;
}
