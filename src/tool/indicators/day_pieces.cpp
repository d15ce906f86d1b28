// Reading a data file in pieces. Every carriage return ends a field, with
// the line feed right after it, whatever the reading was in the middle of
// (no field holds one, and the blanks before one are a field's end), so
// the bytes up to any such line end read as the same fields alone as in the
// whole file. A piece of lines this program writes, one field each, is cut
// after a number of line feeds that six divides and handed to the loader's
// own day count; should that count end inside a day (a line of other form),
// the piece is read field by field instead and cut at its last day's end.
#include "tool/indicators/day_pieces.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/data_file.h"
#include "core/day_ends.h"
#include "platform/common/program_end.h"

namespace qv {

namespace {

// Just after the last line end of b[0, have) that ends a field wherever
// the reading stands (a carriage return and its line feed, or a carriage
// return before another byte); 0 when there is none.
size_t lastLineEnd(const char* b, size_t have) {
  if (have < 2) return 0;
  const void* r = memrchr(b, '\r', have - 1);
  if (r == nullptr) return 0;
  size_t at = static_cast<size_t>(static_cast<const char*>(r) - b) + 1;
  if (b[at] == '\n') ++at;
  return at;
}

// The line feeds of b[0, n), counted in bytes 240 at a time, which the
// compiler does 16 at a time without a remainder (std::count widens every
// byte's count).
size_t lineFeeds(const char* b, size_t n) {
  constexpr size_t kBlock = 240;
  size_t total = 0, i = 0;
  for (; n - i >= kBlock; i += kBlock) {
    uint8_t block = 0;
    for (size_t k = 0; k < kBlock; ++k) block = static_cast<uint8_t>(block + (b[i + k] == '\n'));
    total += block;
  }
  for (; i < n; ++i) total += b[i] == '\n';
  return total;
}

// Just after the line feed that closes the most line feeds of b[0, end)
// that six divides, where it ends a line (CR LF); 0 when there is none.
size_t sixLineCut(const char* b, size_t end) {
  const size_t feeds = lineFeeds(b, end);
  const size_t over = feeds % 6;
  if (feeds == over) return 0;
  size_t at = end;
  for (size_t k = 0; k <= over; ++k) at = static_cast<size_t>(static_cast<const char*>(memrchr(b, '\n', at)) - b);
  return at > 0 && b[at - 1] == '\r' ? at + 1 : 0;
}

// Memory for bytes about to be read, never filled with zeros first.
class Room {
 public:
  char* data() const { return bytes_.get(); }
  // Room for `size` bytes at least, the first `kept` kept.
  void keepRoom(size_t kept, size_t size) {
    if (size <= size_) return;
    size = std::max(size, 2 * size_);
    auto more = std::make_unique_for_overwrite<char[]>(size);
    if (kept > 0) std::memcpy(more.get(), bytes_.get(), kept);
    bytes_ = std::move(more);
    size_ = size;
  }
  friend void swap(Room& a, Room& b) noexcept {
    std::swap(a.bytes_, b.bytes_);
    std::swap(a.size_, b.size_);
  }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
};

// The ends of the whole days of d, read field by field, and (where asked
// for) each day's first field.
std::vector<size_t> dayEndsFieldByField(std::string_view d, std::vector<float>* dates) {
  DataCursor in{std::string_view{}};
  in.data = d;
  std::vector<size_t> ends;
  if (dates != nullptr) dates->clear();
  for (size_t fields = 1; !in.ended(); ++fields) {
    const float value = readDayField(in);
    if (dates != nullptr && fields % 6 == 1) dates->push_back(value);
    if (fields % 6 == 0) ends.push_back(in.pos);
  }
  // A day begun but not ended is not the piece's.
  if (dates != nullptr) dates->resize(ends.size());
  return ends;
}

}  // namespace

float DayPiece::dateNumber(size_t k) const { return readFieldAt(data, k == 0 ? 0 : ends[k - 1 - firstListed]); }

size_t readDayPieces(PieceSource& in, size_t listLast, const DayPieceVisit& visit, size_t pieceBytes,
                     size_t listLastAtEnd, const bool* readDates) {
  // Two buffers, so that the piece before stays as it was read: the bytes
  // left after a cut (less than a day, mostly) go to the other one.
  Room buffer, before;
  size_t have = 0, beforeLength = 0, day = 0;
  bool ended = false;
  std::vector<size_t> ends;
  std::vector<float> dates;
  bool datesRise = false;
  auto datesWanted = [readDates] { return readDates != nullptr && *readDates; };
  // Counts the days of a piece as loading does (failing where it fails),
  // with their dates where they are wanted: mostly they rise, and the first
  // and last tell them; else they are read again, each of them.
  auto count = [&](std::string_view piece, size_t last) {
    datesRise = false;
    if (!datesWanted()) return findDayEnds(piece, {}, last);
    DateRise rise;
    DayEnds found = findDayEndsAndDateRise(piece, rise, last);
    if (!rise.rises) return findDayEndsAndDates(piece, dates, last);
    datesRise = true;
    dates.assign({rise.first, rise.last});
    return found;
  };
  // Hands on buffer[0, length), `days` days whose ends from firstListed on are in `ends`.
  auto tell = [&](size_t length, size_t days, size_t firstListed, bool last) {
    const DayPiece p{std::string_view(buffer.data(), length), day, days, firstListed, ends,
                     std::string_view(before.data(), beforeLength), last,
                     datesWanted() ? std::span<const float>(dates) : std::span<const float>{},
                     datesWanted() && datesRise};
    day += days;
    return visit(p);
  };
  for (;;) {
    buffer.keepRoom(have, have + pieceBytes);
    const size_t n = in.read(buffer.data() + have, pieceBytes);
    if (const void* mark = std::memchr(buffer.data() + have, kEndOfDataMark, n)) {
      have = static_cast<size_t>(static_cast<const char*>(mark) - buffer.data());
      ended = true;
    } else {
      have += n;
      ended = n == 0;
    }
    const std::string_view bytes(buffer.data(), have);
    if (ended) {
      // The data ended just after a day; or the rest is read as loading
      // reads the end of a file, failing where it fails.
      if (have == 0 && day > 0) {
        ends.clear();
        dates.clear();
        datesRise = false;
        tell(0, 0, 0, true);
        return day;
      }
      DayEnds found = count(bytes, listLastAtEnd);
      ends = std::move(found.ends);
      tell(have, found.dayCount, found.firstListed, true);
      return day;
    }
    const size_t lineEnd = lastLineEnd(buffer.data(), have);
    size_t cut = 0, days = 0, firstListed = 0;
    if (const size_t six = sixLineCut(buffer.data(), lineEnd); six != 0) {
      try {
        DayEnds found = count(bytes.substr(0, six), listLast);
        ends = std::move(found.ends);
        cut = six;
        days = found.dayCount;
        firstListed = found.firstListed;
      } catch (const ProgramEnd&) {
        // The lines held other than one field each: read on field by field.
      }
    }
    if (cut == 0 && lineEnd != 0) {
      datesRise = false;
      const std::vector<size_t> all = dayEndsFieldByField(bytes.substr(0, lineEnd), datesWanted() ? &dates : nullptr);
      if (!all.empty()) {
        cut = all.back();
        days = all.size();
        firstListed = days > listLast ? days - listLast : 0;
        ends.assign(all.begin() + static_cast<std::ptrdiff_t>(firstListed), all.end());
      }
    }
    if (cut == 0) {  // not a whole day yet: read on, more at a time (a file without line ends is one piece)
      pieceBytes *= 2;
      continue;
    }
    if (!tell(cut, days, firstListed, false)) return day;
    before.keepRoom(0, have - cut + pieceBytes);
    std::memcpy(before.data(), buffer.data() + cut, have - cut);
    swap(buffer, before);
    beforeLength = cut;
    have -= cut;
  }
}

void DayRun::add(const DayPiece& p, size_t keep, size_t upTo) {
  const size_t last = std::min(p.days, upTo > p.firstDay ? upTo - p.firstDay : 0);  // days taken: [first, last)
  // A day is taken where the piece tells where it starts and ends.
  const size_t known = p.firstListed == 0 ? 0 : p.firstListed + 1;
  const size_t first = std::max(last - std::min(last, keep), known);
  if (first >= last) return;
  if (firstDay + ends.size() != p.firstDay + first) {  // not the days after those held
    bytes.clear();
    ends.clear();
  }
  auto endOf = [&p](size_t k) { return p.ends[k - p.firstListed]; };
  const size_t start = first == 0 ? 0 : endOf(first - 1);
  const size_t offset = bytes.size();
  bytes.append(p.data.substr(start, endOf(last - 1) - start));
  for (size_t k = first; k < last; ++k) ends.push_back(endOf(k) - start + offset);
  if (ends.size() > keep) {
    const size_t drop = ends.size() - keep;
    const size_t at = ends[drop - 1];
    bytes.erase(0, at);
    ends.erase(ends.begin(), ends.begin() + static_cast<std::ptrdiff_t>(drop));
    for (size_t& e : ends) e -= at;
  }
  firstDay = p.firstDay + last - ends.size();
}

void DayRun::addLast(const DayPiece& p, size_t keep) {
  *this = DayRun{};
  if (p.days < keep && !p.before.empty()) {
    // The piece before lists no ends: found again, for its last days.
    const DayEnds found = findDayEnds(p.before, {}, keep - p.days + 1);
    DayPiece previous{p.before, p.firstDay - found.dayCount, found.dayCount, found.firstListed, found.ends, {}, false, {}};
    add(previous, keep);
  }
  add(p, keep);
}

}  // namespace qv
