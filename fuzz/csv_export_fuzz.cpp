// Fuzzes export of a data file: the way that copies each value written by
// this program as its text must give the same CSV, messages and throws as
// reading every value and writing it again, whatever the file holds, for
// the whole file and for a stretch of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/common/program_end.h"
#include "tool/csv/csv_error.h"
#include "tool/history/csv_export.h"

namespace {

// The output, or the text of what was thrown.
struct Outcome {
  std::optional<qv::HistoryOutput> out;
  std::string thrown;
};

template <class Export>
Outcome outcomeOf(Export e) {
  Outcome o;
  try {
    o.out = e();
  } catch (const qv::ProgramEnd& p) {
    o.thrown = "end: " + p.message;
  } catch (const qv::CsvError& c) {
    o.thrown = std::string("csv: ") + c.what();
  }
  return o;
}

bool same(const Outcome& a, const Outcome& b) {
  if (a.thrown != b.thrown || a.out.has_value() != b.out.has_value()) return false;
  if (!a.out) return true;
  return a.out->bytes == b.out->bytes && a.out->days == b.out->days && a.out->first == b.out->first &&
         a.out->last == b.out->last && a.out->notes == b.out->notes && a.out->warnings == b.out->warnings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool in2000s = size % 3 == 0;
  for (const qv::DayStretch& stretch :
       {qv::DayStretch{}, qv::DayStretch{qv::CalendarDate{1987, 1, 1}, qv::CalendarDate{2001, 6, 30}}}) {
    const Outcome general = outcomeOf([&] { return qv::exportCsv(qv::readHistory(bytes, in2000s), stretch); });
    const Outcome dated = outcomeOf([&] { return qv::exportDatedFile(bytes, in2000s, stretch); });
    // Where it gives way (a day without a date), the general way is taken.
    if (dated.thrown.empty() && !dated.out) continue;
    if (!same(dated, general)) std::abort();
  }
  return 0;
}
