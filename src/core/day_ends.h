// How many days a data file holds and where its last ones end, found without
// converting its numbers: loading needs the values, and the ends, of the
// days that reach the table only, but the count of every day of the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/data_file.h"

namespace qv {

struct DayEnds {
  size_t dayCount = 0;
  size_t firstListed = 0;       // the first day whose end `ends` holds
  std::vector<size_t> ends;     // offset in the data just after each day from firstListed on
  bool endsInsideField = false; // the last field runs to the end of the data
  size_t dataSize = 0;          // bytes before the first end-of-data mark
};

// How bytes are looked at: each way finds the same ends; the widest one the
// processor has is the default, the others are there to be compared.
enum class ByteScan { Widest, Avx2, Sse2, Bytes };

// Reads a data file (its bytes) as loading does, reporting the days read to
// `progress` as they are found; ends the program with "Input past end"
// exactly where reading every field would. Lists the ends of the last
// `listLast` days (of all days by default): finding where a day ends costs
// more than counting it, and loading needs the ends of the days that reach
// the table only.
DayEnds findDayEnds(std::string_view fileBytes, const LoadProgress& progress, size_t listLast = SIZE_MAX,
                    ByteScan scan = ByteScan::Widest);

// As findDayEnds, also reading each day's first field (its date) into
// `dates`, as loading reads it, in the same pass: where a day's first line
// is one of the lines counted together, it is read there, in the written
// form a word at a time.
DayEnds findDayEndsAndDates(std::string_view fileBytes, std::vector<float>& dates, size_t listLast = SIZE_MAX,
                            ByteScan scan = ByteScan::Widest);

// How the dates of a data file go, each day's first field as loading reads
// it: `rises` where each is no less than the one before and below 1000000
// (no date of seven digits), the days one or more; then only the first and
// last tell the rest apart from any rising run of dates.
struct DateRise {
  bool rises = true;
  float first = 0.0f, last = 0.0f;
};

// As findDayEndsAndDates, finding only how the dates go: where days are
// lines this program writes, their dates are compared a word at a time
// without being converted. `rises` may be false where they do rise but are
// written otherwise (with a leading zero, say): then findDayEndsAndDates
// tells them.
DayEnds findDayEndsAndDateRise(std::string_view fileBytes, DateRise& rise, size_t listLast = SIZE_MAX,
                               ByteScan scan = ByteScan::Widest);

}  // namespace qv
