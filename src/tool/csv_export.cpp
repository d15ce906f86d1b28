// Writing days as CSV.
#include "tool/csv_export.h"

#include "core/number_format.h"

namespace qv {

namespace {

void appendValue(std::string& out, float v) {
  const std::string text = formatNumber(v);  // sign position, digits, one blank
  // Blanks go from both ends: of " 103 " first is 1 and last is 3, so 3 - 1 + 1 = 3 characters are
  // copied.
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  out.append(text, first, last - first + 1);
}

}  // namespace

std::string exportCsv(std::span<const DayRow> days) {
  std::string out = "date,high,low,close,advances,declines\n";
  // 48 bytes a day is only a reservation; longer lines still fit, as the string grows.
  out.reserve(out.size() + days.size() * 48);
  for (const DayRow& r : days) {
    appendValue(out, r.date);
    for (float v : {r.high, r.low, r.close, r.advances, r.declines}) {
      out += ',';
      appendValue(out, v);
    }
    out += '\n';
  }
  return out;
}

}  // namespace qv
