// A data file's days read from its start a piece at a time, for the
// commands that need only some of them: a long history is never held whole.
// The days are those loading the whole file finds (where they end, how many,
// and "Input past end" where loading ends with it): a day reads the same
// from its start whatever came before it, and a piece ends only where the
// whole file's reading ends a day.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tool/files/tool_files.h"

namespace qv {

struct DayPiece {
  std::string_view data;         // whole days, the first from its start
  size_t firstDay = 0;           // the file's index of the piece's first day
  size_t days = 0;
  size_t firstListed = 0;        // the piece's first day whose end `ends` holds
  std::span<const size_t> ends;  // in data, just after each day from firstListed on
  std::string_view before;       // the piece before (whole days, ending where this one starts)
  bool last = false;             // the data end here
  // Each day's first field, where the reading was asked for them; where
  // `datesRise`, only the first day's and the last day's, the piece's dates
  // rising between them as DateRise tells.
  std::span<const float> dates;
  bool datesRise = false;
  // The date number of day `k` of the piece (its first field); k >= firstListed, or 0.
  float dateNumber(size_t k) const;
};

// False stops the reading.
using DayPieceVisit = std::function<bool(const DayPiece&)>;

// About this many bytes are read at a time.
inline constexpr size_t kDayPieceBytes = 64 * 1024;

// Reads `in` from its start up to its first end-of-data mark, telling
// `visit` of each piece in turn; the ends of each piece's last `listLast`
// days are listed, of the last piece's `listLastAtEnd` (which may hold no
// day at all, the data having ended with the one before). Returns the
// number of days read (all the file's unless `visit` stopped). Ends with
// the workstation's "Input past end" (a ProgramEnd) where loading the file
// would. While `*readDates` holds (the visit may clear it), each piece also
// holds its days' dates, read in the same pass that counts them (where they
// rise, only the first and the last).
size_t readDayPieces(PieceSource& in, size_t listLast, const DayPieceVisit& visit, size_t pieceBytes,
                     size_t listLastAtEnd, const bool* readDates = nullptr);
inline size_t readDayPieces(PieceSource& in, size_t listLast, const DayPieceVisit& visit,
                            size_t pieceBytes = kDayPieceBytes) {
  return readDayPieces(in, listLast, visit, pieceBytes, listLast);
}

// The bytes of a run of whole days and where each ends: the last `keep` of
// those added.
struct DayRun {
  std::string bytes;
  std::vector<size_t> ends;
  size_t firstDay = 0;  // the file's index of the first day held
  // Adds the piece's days before file day `upTo`, as many as it lists the
  // ends of (and of the day before); days that do not follow those held
  // take their place.
  void add(const DayPiece& p, size_t keep, size_t upTo = SIZE_MAX);
  // The last `keep` days of a last piece and, where it holds fewer, of the
  // piece before it; fewer where those two hold fewer.
  void addLast(const DayPiece& p, size_t keep);
};

}  // namespace qv
