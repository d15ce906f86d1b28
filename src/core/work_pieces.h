// A long run of like work (the days of a long history) split in a few
// pieces done at once, each on a thread of its own, the first on the
// calling one. Short runs are done where they are asked for, in one piece.
#pragma once
#include <cstddef>
#include <functional>

namespace qv {

// How many pieces `count` items make at `leastPerPiece` or more each: at
// most four, and no more than the machine has processors.
size_t piecesFor(size_t count, size_t leastPerPiece);

// Calls work(piece, begin, end) for each of the piecesFor(count,
// leastPerPiece) pieces, begin..end the piece's items in order, and
// returns once all are done. An exception one throws is thrown here, once
// the others have ended.
void inPieces(size_t count, size_t leastPerPiece, const std::function<void(size_t piece, size_t begin, size_t end)>& work);

}  // namespace qv
