// Where each day of a data file ends, found without converting its numbers:
// loading needs the values of the days that reach the table only, but the
// end of every day of the file.
#pragma once
#include <cstddef>
#include <vector>

#include "core/data_file.h"

namespace qv {

struct DayEnds {
  std::vector<size_t> ends;     // offset in the data just after each day
  bool endsInsideField = false; // the last field runs to the end of the data
  size_t dataSize = 0;          // bytes before the first end-of-data mark
};

// How bytes are classified: each way finds the same ends; the widest one
// the processor has is the default, the others are there to be compared.
enum class ByteScan { Widest, Avx512, Avx2, Sse2, Bytes };

// Reads a data file (its bytes) as loading does, reporting the days read to
// `progress` as they are found; ends the program with "Input past end"
// exactly where reading every field would.
DayEnds findDayEnds(std::string_view fileBytes, const LoadProgress& progress, ByteScan scan = ByteScan::Widest);

}  // namespace qv
