// The days-back window: narrowing the table to its most recent days.
#include "core/data_file.h"
#include "core/number_format.h"

namespace qv {

void applyDaysBackWindow(Session& s, float n) {
  // An answer beyond any table size keeps all days, like every answer of at
  // least dayCount.
  if (!fitsInt16(n)) return;
  const int kept = roundHalfAway(n);
  const int count = s.days.dayCount;
  if (kept <= 0 || kept >= count) return;
  // Each source row lies above its target, so ascending order never reads
  // a row that was already overwritten.
  for (int i = 0; i <= kept; ++i) s.days[i] = s.days[count + i - kept];
  s.history.firstTableDay += static_cast<size_t>(count - kept);
  s.days.dayCount = kept;
}

}  // namespace qv
