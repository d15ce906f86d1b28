// Pieces of work on threads. Four at most: the work is a few milliseconds
// of formatting or reading, over in the time more threads would take to
// start, and the machine is the user's.
#include "core/work_pieces.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace qv {

size_t piecesFor(size_t count, size_t leastPerPiece) {
  constexpr size_t kMostPieces = 4;
  const size_t processors = std::max<size_t>(1, std::thread::hardware_concurrency());
  const size_t most = std::min(kMostPieces, processors);
  return std::clamp<size_t>(leastPerPiece == 0 ? 1 : count / leastPerPiece, 1, most);
}

void inPieces(size_t count, size_t leastPerPiece, const std::function<void(size_t, size_t, size_t)>& work) {
  const size_t pieces = piecesFor(count, leastPerPiece);
  const auto begin = [&](size_t piece) { return count * piece / pieces; };
  if (pieces == 1) {
    work(0, 0, count);
    return;
  }
  std::vector<std::exception_ptr> failed(pieces);
  const auto run = [&](size_t piece) {
    try {
      work(piece, begin(piece), begin(piece + 1));
    } catch (...) {
      failed[piece] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(pieces - 1);
  for (size_t piece = 1; piece < pieces; ++piece) threads.emplace_back(run, piece);
  run(0);
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& e : failed)
    if (e) std::rethrow_exception(e);
}

}  // namespace qv
