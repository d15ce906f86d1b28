// Key sources for sessions in the benchmarks (answers typed over and over,
// or none at all), and the clearing of every series a computation writes.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "core/session.h"
#include "platform/common/key.h"
#include "platform/common/program_end.h"

namespace qv::bench {

// Types the same answers over and over: every run of a computation finds them.
class RepeatingKeys : public KeySource {
 public:
  explicit RepeatingKeys(const std::vector<std::string>& answers) {
    for (const auto& a : answers) {
      for (unsigned char c : a) keys_.push_back(Key{Key::Kind::Char, c});
      keys_.push_back(Key{Key::Kind::Enter, 0});
    }
  }
  Key nextKey() override {
    const Key k = keys_[next_];
    next_ = (next_ + 1) % keys_.size();
    return k;
  }

 private:
  std::vector<Key> keys_;
  size_t next_ = 0;
};

// For runs that never ask: any question ends the run.
struct NoKeys : KeySource {
  Key nextKey() override { throw ProgramEnd{EndReason::EndOfInput, {}}; }
};

// Every series back to zero, as the chart does before each computation.
inline void clearComputedSeries(Session& s) {
  for (Series* series : {&s.indicatorSeries, &s.workSeriesA, &s.workSeriesB, &s.workSeriesC, &s.workSeriesD,
                         &s.upperEnvelope, &s.lowerEnvelope})
    series->fill(0.0f);
}

}  // namespace qv::bench
