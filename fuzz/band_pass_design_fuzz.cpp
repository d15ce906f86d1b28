// Fuzzes the band-pass design and its application: any weight count the
// question takes, cycle lengths, spacing, closes and earlier series must
// leave every slot finite and touch nothing past the last day.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/day_table.h"
#include "core/series.h"
#include "filter/band_pass_application.h"
#include "filter/band_pass_design.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  float nextFloat() {
    float v = 0.0f;
    if (size >= sizeof v) {
      std::memcpy(&v, data, sizeof v);
      data += sizeof v;
      size -= sizeof v;
    }
    return std::isfinite(v) ? v : 0.0f;  // answers and stored closes are always finite
  }
  uint8_t nextByte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  qv::BandPassDesign d;
  // Whole counts around the table's 49, or any taken answer at all.
  const uint8_t count = in.nextByte();
  d.weightCount = count < 128 ? static_cast<float>(count) - 20.0f : in.nextFloat();
  if (qv::asksWeightCountAgain(d.weightCount)) return 0;
  d.lowCutoff = in.nextFloat();
  d.lowRolloff = in.nextFloat();
  d.highRolloff = in.nextFloat();
  d.highCutoff = in.nextFloat();
  d.periodsPerYear = qv::periodsPerYearFor(in.nextFloat());

  qv::DayTable t;
  t.dayCount = static_cast<int>(in.nextByte()) * 2;  // 0..510: past the table too
  const float seed = in.nextFloat();
  for (int r = 1; r <= qv::kMaxDays; ++r) t[r].close = in.size >= 4 ? in.nextFloat() : seed;
  qv::Series s{};
  const float earlier = in.nextFloat();  // an earlier pass's value on every day
  const int last = std::min(t.dayCount, qv::kMaxDays);
  for (int r = 1; r <= last; ++r) s[static_cast<size_t>(r)] = earlier;

  if (const auto w = qv::designBandPass(d)) {
    if (w->count != qv::weightsFor(d.weightCount) || w->count < 1 || w->count > qv::kMaxFilterWeights ||
        w->count % 2 == 0)
      std::abort();
    for (int j = 1; j <= w->count; ++j)
      if (!std::isfinite((*w)[j])) std::abort();
    qv::applyBandPass(*w, t, s);
  }
  if (s[0] != 0.0f) std::abort();
  for (size_t i = 0; i < s.size(); ++i) {
    if (!std::isfinite(s[i])) std::abort();
    if (static_cast<int>(i) > last && s[i] != 0.0f) std::abort();
  }
  return 0;
}
