// Counting the days of a data file and finding where the last ones end. The
// lines this program writes hold one field each, so lines that readDayField
// would read as one field are checked and counted 64 bytes at a time; every
// other byte goes through readDayField, the one reader of every form. A
// first pass counts (a line feed counts with one popcount; where the sixth
// one of a day lies takes more), a second takes the scan up again shortly
// before the days whose ends are wanted and finds them.
#include "core/day_ends.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/written_field.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QV_VECTOR_SCAN 1
#define QV_AVX2 __attribute__((target("avx2,popcnt,bmi")))
#define QV_AVX2_DEPOSIT __attribute__((target("avx2,popcnt,bmi,bmi2")))
#endif

namespace qv {

namespace {

constexpr size_t kBlock = 64;

// A block's line feeds and the bytes that break the lines stepped over, bit
// k for byte k.
struct BlockMasks {
  uint64_t lineFeed = 0, wrong = 0;
};

// The lines stepped over are those readDayField reads as one field, ending
// just after their line feed: a blank or none, then any bytes but blanks,
// commas, CR, LF and the end-of-data mark (the field, empty or not), then a
// blank or none, CR, LF. Each byte is checked against the one before and
// the one after it (so those must be readable); it is wrong when
//   - it is a line feed and the byte before is no carriage return, or the
//     byte before is a carriage return and it is no line feed;
//   - it is a blank that neither starts its line nor stands just before a
//     carriage return (so a line holds one run of field bytes at most);
//   - it is a comma, or the end-of-data mark.
// A NUL, which readDayField steps over, is a field byte here: where it
// could make a difference it stands next to a blank that is then wrong.
// No byte after a line's line feed decides whether the line is taken. The
// three ways below make the same masks, 1, 16 or 32 bytes at a time.
bool isWrong(char c, char before, char after) {
  return (c == '\n') != (before == '\r') || (c == ' ' && before != '\n' && after != '\r') || c == ',' ||
         c == kEndOfDataMark;
}

[[gnu::always_inline]] inline BlockMasks checkBytes(const char* p) {
  BlockMasks m;
  for (size_t k = 0; k < kBlock; ++k) {
    m.lineFeed |= uint64_t{p[k] == '\n'} << k;
    m.wrong |= uint64_t{isWrong(p[k], p[k - 1], p[k + 1])} << k;
  }
  return m;
}

#ifdef QV_VECTOR_SCAN
[[gnu::always_inline]] inline BlockMasks checkSse2(const char* p) {
  BlockMasks m;
  for (int k = 0; k < 4; ++k) {
    const auto load = [p, k](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + at)); };
    const auto is = [](__m128i x, char v) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(v)); };
    const __m128i c = load(0), before = load(-1), after = load(1);
    const __m128i lineFeed = is(c, '\n');
    const __m128i unpaired = _mm_xor_si128(lineFeed, is(before, '\r'));
    const __m128i strayBlank = _mm_andnot_si128(_mm_or_si128(is(before, '\n'), is(after, '\r')), is(c, ' '));
    const __m128i barred = _mm_or_si128(is(c, ','), is(c, kEndOfDataMark));
    const auto bits = [k](__m128i x) {
      return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(x))) << (16 * k);
    };
    m.lineFeed |= bits(lineFeed);
    m.wrong |= bits(_mm_or_si128(_mm_or_si128(unpaired, strayBlank), barred));
  }
  return m;
}

QV_AVX2 inline BlockMasks checkAvx2(const char* p) {
  BlockMasks m;
  for (int k = 0; k < 2; ++k) {
// (Macros: a function taking vectors would need AVX2 in its signature.)
#define QV_LOAD(at) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k + (at)))
#define QV_IS(x, v) _mm256_cmpeq_epi8(x, _mm256_set1_epi8(v))
#define QV_BITS(x) (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(x))) << (32 * k))
    const __m256i c = QV_LOAD(0), before = QV_LOAD(-1), after = QV_LOAD(1);
    const __m256i lineFeed = QV_IS(c, '\n');
    const __m256i unpaired = _mm256_xor_si256(lineFeed, QV_IS(before, '\r'));
    const __m256i strayBlank = _mm256_andnot_si256(_mm256_or_si256(QV_IS(before, '\n'), QV_IS(after, '\r')), QV_IS(c, ' '));
    const __m256i barred = _mm256_or_si256(QV_IS(c, ','), QV_IS(c, kEndOfDataMark));
    m.lineFeed |= QV_BITS(lineFeed);
    m.wrong |= QV_BITS(_mm256_or_si256(_mm256_or_si256(unpaired, strayBlank), barred));
#undef QV_BITS
#undef QV_IS
#undef QV_LOAD
  }
  return m;
}
#endif

// The set bits of `bits` above its lowest `count` (at most 5) set bits.
[[gnu::always_inline]] inline uint64_t dropLowestBits(uint64_t bits, int count) {
  for (int k = 0; k < 5; ++k) bits = k < count ? bits & (bits - 1) : bits;
  return bits;
}

// The days that end in a block: `ends` holds its `count` line ends, and the
// day being read ends at line end number `skip` (from 0), the next ones
// every 6 further on (lines of two bytes end six days in a block; written
// lines, of five bytes at least, three). Their positions go to batch[found]
// on; the first two are written before they are known to be day ends (a
// slot that is not is written over later), and the new number of days found
// is returned.
[[gnu::always_inline]] inline int gatherDayEnds(uint64_t ends, int skip, int count, size_t at, size_t* batch,
                                                int found) {
  uint64_t rest = dropLowestBits(ends, skip);
  batch[found] = at + static_cast<size_t>(std::countr_zero(rest)) + 1;
  found += count > skip;
  rest = dropLowestBits(rest & (rest - 1), 5);
  batch[found] = at + static_cast<size_t>(std::countr_zero(rest)) + 1;
  found += count > skip + 6;
  for (int n = skip + 12; n < count; n += 6) [[unlikely]] {
    rest = dropLowestBits(rest & (rest - 1), 5);
    batch[found++] = at + static_cast<size_t>(std::countr_zero(rest)) + 1;
  }
  return found;
}

// What the counting pass reads of each day's first field: nothing, its
// value, or only whether the values rise.
enum class Dates { None, Every, Rise };

#ifdef QV_VECTOR_SCAN
// As gatherDayEnds, the day ends picked out of the line ends in one step:
// every sixth bit from bit `skip` on deposited where the line ends are. Only
// where the processor deposits bits in hardware, not microcode.
QV_AVX2_DEPOSIT inline int depositDayEnds(uint64_t ends, int skip, int, size_t at, size_t* batch, int found) {
  constexpr uint64_t kEverySixthFrom5 = 0x0820820820820820ull;
  uint64_t picked = _pdep_u64(kEverySixthFrom5 >> (5 - skip), ends);
  for (int k = 0; k < 2; ++k) {  // written before they are known to be day ends, as gatherDayEnds does
    batch[found] = at + static_cast<size_t>(std::countr_zero(picked)) + 1;
    found += picked != 0;
    picked &= picked - 1;
  }
  for (; picked != 0; picked &= picked - 1) [[unlikely]]
    batch[found++] = at + static_cast<size_t>(std::countr_zero(picked)) + 1;
  return found;
}

// Whether _pdep_u64 is quick here: AMD's families before 19h run it in microcode.
bool depositsQuickly() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("bmi2") && !__builtin_cpu_is("amdfam15h") && !__builtin_cpu_is("amdfam17h");
}
#endif

// Where a scan stands, so that it can be taken up there again: inside a run
// of lines, at a block after the run's first, or at the start of a day that
// is read the general way.
struct ScanPoint {
  size_t pos = 0;
  size_t fields = 0;        // fields read before pos
  bool inRun = false;
  size_t runStart = 0;      // inside a run: where it started
  size_t runLineEnd = 0;    // inside a run: just after its last line before pos
  bool markFound = false;   // the data are known to end at the first mark
};

// What a pass does with the days it reads. The counting pass tells the days
// read so far and keeps points to take the scan up again (every 64 KiB of
// lines, and every 1024 days read the general way); the listing pass keeps
// the ends of the days from listFrom on.
struct DaySink {
  static constexpr size_t kBlocksPerTelling = 256, kBlocksPerPoint = 1024, kDaysPerPoint = 1024;

  const LoadProgress* progress = nullptr;
  std::vector<ScanPoint>* points = nullptr;
  std::vector<size_t>* ends = nullptr;
  std::vector<float>* dates = nullptr;  // counting: each day's first field, where asked for
  DateRise* rise = nullptr;             // counting: how those fields go, where asked for
  std::vector<size_t> starts;           // where the days of a run start, their dates not yet read
  size_t listFrom = 0;
  size_t told = 0;

  void tell(size_t fields) {
    if (fields / 6 <= told) return;
    told = fields / 6;
    if (*progress) (*progress)(static_cast<int>(told));
  }
  // The next day's first field, for `rise`.
  void riseTo(float value) {
    if (riseBegun) rise->rises = rise->rises && value >= rise->last && value < 1000000.0f;
    else rise->first = value;
    riseBegun = true;
    rise->last = value;
  }
  bool riseBegun = false;
  // The ends of `count` days in a row, the first of them day `day`.
  void list(const size_t* dayEnds, size_t count, size_t day) {
    const size_t before = day < listFrom ? std::min(count, listFrom - day) : 0;
    ends->insert(ends->end(), dayEnds + before, dayEnds + count);
  }
};

// The field of d's line from `start`, a line of one field (isWrong), as
// readDayField reads it. A date as this program writes it - a blank, up to
// seven digits, a blank - is read a word at a time; any other field the
// general way.
[[gnu::always_inline]] inline float lineField(std::string_view d, size_t start) {
  const char* p = d.data() + start;
  if (d.size() - start >= kWrittenFieldSpan && p[0] == ' ') {
    uint64_t w;
    std::memcpy(&w, p + 1, sizeof w);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    const uint64_t stop = byte_words::nonDigits(w);
    const int length = std::countr_zero(stop) >> 3;  // 8 when every byte is a digit
    if (length > 0 && length < 8 && (p[1 + length] == ' ' || p[1 + length] == '\r')) {
      // The digits shifted up are the leading zeros of an eight-digit
      // number, combined in pairs, fours, then eights.
      uint64_t digits = (w & (byte_words::kOnes * 0x0F)) << (8 * (8 - length));
      digits = digits * 10 + (digits >> 8);
      digits = (((digits & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
                (((digits >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
               32;
      return static_cast<float>(static_cast<uint32_t>(digits));
    }
  }
  return readFieldAt(d, start);
}

// A day's first line from p, where it is a date as this program writes
// one of up to six digits - a blank, digits without a leading zero, a blank
// or the line's end - as a number that orders as their values do: the
// digits' bytes, the first highest (more digits, more bytes, each above
// zero); 0 for any other line. 16 bytes must be readable from p.
[[gnu::always_inline]] inline uint64_t dateKey(const char* p) {
  uint64_t raw;
  std::memcpy(&raw, p + 1, sizeof raw);
  const uint64_t little = std::endian::native == std::endian::big ? __builtin_bswap64(raw) : raw;
  const uint64_t big = std::endian::native == std::endian::big ? raw : __builtin_bswap64(raw);
  const int length = std::countr_zero(byte_words::nonDigits(little)) >> 3;  // 8 when every byte is a digit
  const char after = p[1 + length];
  const bool written = p[0] == ' ' && length >= 1 && length <= 6 && (after == ' ' || after == '\r') &&
                       (length == 1 || p[1] != '0');
  const int shift = 8 * (8 - (written ? length : 1));
  return written ? big >> shift : 0;
}

// dateKey of d's line from `start`, however near the data's end it is.
inline uint64_t dateKeyAt(std::string_view d, size_t start) {
  if (d.size() - start >= kWrittenFieldSpan) return dateKey(d.data() + start);
  char padded[kWrittenFieldSpan] = {};
  std::memcpy(padded, d.data() + start, d.size() - start);
  return dateKey(padded);
}

// Whether the day from starts[i] is no written date or falls below the one
// from starts[i - 1], for some i of [from, to) (from >= 1).
inline bool keysFall(std::string_view d, const size_t* starts, size_t from, size_t to) {
  uint64_t previous = dateKeyAt(d, starts[from - 1]);
  bool falls = previous == 0;
  for (size_t i = from; i < to; ++i) {
    const uint64_t key = dateKeyAt(d, starts[i]);
    falls |= (key < previous) | (key == 0);
    previous = key;
  }
  return falls;
}

#ifdef QV_VECTOR_SCAN
// keysFall over starts[0, count) (a multiple of four, each with 16 bytes
// after it), four at a time: each date's eight bytes from its blank, masked
// to the blank and digits, ordered as dateKey orders them: by the mask (how
// many digits), then by the digits, the first highest.
QV_AVX2 inline bool keysFallAvx2(const char* b, const size_t* starts, size_t count) {
// (A macro: a function returning a vector would need AVX2 in its signature.)
#define QV_ALL(v) _mm256_set1_epi64x(static_cast<long long>(v))
  const __m256i zero = _mm256_setzero_si256(), high = QV_ALL(byte_words::kHighBits);
  const __m256i swap = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                        15, 14, 13, 12, 11, 10, 9, 8);
  __m256i wrong = zero, lastKeep = zero, lastDigits = zero;
  for (size_t i = 0; i < count; i += 4) {
    // Four loads: a gather is slower.
    long long words[4];
    for (int k = 0; k < 4; ++k) std::memcpy(&words[k], b + starts[i + static_cast<size_t>(k)], sizeof words[k]);
    __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words));
    // byte_words::nonDigits, the blank's byte left out; the first of them ends the digits.
    const __m256i low7 = _mm256_andnot_si256(high, w);
    const __m256i from3A = _mm256_and_si256(_mm256_add_epi64(low7, QV_ALL(byte_words::kOnes * 0x46)), high);
    const __m256i below30 = _mm256_andnot_si256(_mm256_add_epi64(low7, QV_ALL(byte_words::kOnes * 0x50)), high);
    const __m256i stops =
        _mm256_and_si256(_mm256_or_si256(_mm256_or_si256(from3A, below30), w), QV_ALL(0x8080808080808000ull));
    const __m256i stop = _mm256_and_si256(stops, _mm256_sub_epi64(zero, stops));
    const __m256i keep = _mm256_sub_epi64(_mm256_srli_epi64(stop, 7), QV_ALL(1));  // the blank and the digits
    // Not written so: no blank first, none or more than six digits, another
    // byte after them than a blank or carriage return, a leading zero.
    const __m256i ends =
        _mm256_or_si256(_mm256_cmpeq_epi8(w, _mm256_set1_epi8(' ')), _mm256_cmpeq_epi8(w, _mm256_set1_epi8('\r')));
    const __m256i noBlank = _mm256_xor_si256(_mm256_cmpeq_epi64(_mm256_and_si256(w, QV_ALL(0xFF)), QV_ALL(' ')), QV_ALL(~0ull));
    const __m256i badLength = _mm256_cmpeq_epi64(_mm256_and_si256(stop, QV_ALL(0x8080808080800000ull)), zero);
    const __m256i badEnd = _mm256_cmpeq_epi64(_mm256_and_si256(ends, stop), zero);
    const __m256i leadingZero = _mm256_andnot_si256(_mm256_cmpeq_epi64(stop, QV_ALL(0x800000)),
                                                    _mm256_cmpeq_epi64(_mm256_and_si256(w, QV_ALL(0xFF00)), QV_ALL(0x3000)));
    const __m256i digits = _mm256_shuffle_epi8(_mm256_and_si256(w, keep), swap);
    // Each against the one before: the first of the four against the last of the four before.
    const __m256i keepBefore = _mm256_blend_epi32(_mm256_permute4x64_epi64(keep, 0x93),
                                                  _mm256_permute4x64_epi64(lastKeep, 0x93), 0x03);
    const __m256i digitsBefore = _mm256_blend_epi32(_mm256_permute4x64_epi64(digits, 0x93),
                                                    _mm256_permute4x64_epi64(lastDigits, 0x93), 0x03);
    const __m256i falls =
        _mm256_or_si256(_mm256_cmpgt_epi64(keepBefore, keep),
                        _mm256_and_si256(_mm256_cmpeq_epi64(keepBefore, keep), _mm256_cmpgt_epi64(digitsBefore, digits)));
    wrong = _mm256_or_si256(wrong, _mm256_or_si256(_mm256_or_si256(noBlank, badLength), _mm256_or_si256(badEnd, leadingZero)));
    wrong = _mm256_or_si256(wrong, falls);
    lastKeep = keep;
    lastDigits = digits;
  }
#undef QV_ALL
  return !_mm256_testz_si256(wrong, wrong);
}
#endif

// Tells sink.rise of the days that start at `starts`, lines of one field:
// the first and last by their values, those between by their keys, in
// which a fall shows as it does in the values.
template <bool kAvx2>
[[gnu::always_inline]] inline void riseOver(std::string_view d, const std::vector<size_t>& starts, DaySink& sink) {
  if (starts.empty()) return;
  sink.riseTo(lineField(d, starts.front()));
  if (starts.size() == 1) return;
  bool falls = false;
  size_t from = 1;
#ifdef QV_VECTOR_SCAN
  if constexpr (kAvx2) {
    size_t room = starts.size();  // those with the bytes after them that the words take
    while (room > 0 && d.size() - starts[room - 1] < kWrittenFieldSpan) --room;
    if (const size_t fours = room & ~size_t{3}; fours > 0) {
      falls = keysFallAvx2(d.data(), starts.data(), fours);
      from = fours;
    }
  }
#endif
  if (from < starts.size()) falls = falls || keysFall(d, starts.data(), from, starts.size());
  const float last = lineField(d, starts.back());
  sink.rise->rises = sink.rise->rises && !falls;
  sink.rise->last = last;
}

// Steps over the lines that hold one field (isWrong), from `from` (the start
// of a run, or a point inside one), counting each in `fields`: readDayField
// would end each just after its line feed. Stops before the first line of
// any other form, or where less than a block of data is left; returns the
// position after the last line stepped over in the whole run.
using Check = BlockMasks (*)(const char*);
using Gather = int (*)(uint64_t, int, int, size_t, size_t*, int);
template <Check check, bool kListing, Dates kDates = Dates::None, Gather gather = gatherDayEnds, bool kAvx2 = false>
[[gnu::always_inline]] inline size_t runLines(std::string_view d, const ScanPoint& from, size_t& fields, DaySink& sink) {
  const size_t start = from.pos;
  size_t lineEnd = from.inRun ? from.runLineEnd : start;
  // A block is checked with the byte after it, which must be there.
  if (d.size() - start < kBlock + 1) return lineEnd;
  // The first block of a run is checked as if a line ended just before it.
  char first[1 + kBlock + 1] = {'\n'};
  if (!from.inRun) std::memcpy(first + 1, d.data() + start, kBlock + 1);
  const char* firstBlock = from.inRun ? d.data() + start : first + 1;
  size_t lines = fields;
  // Day ends gather here and are handed on in batches; a block ends at most
  // six days.
  constexpr int kBatch = 256;
  size_t batch[kBatch];
  int found = 0;
  size_t batchDay = lines / 6;
  size_t blocks = 0;
  // Dates: where each day of the run starts is gathered as its end is in
  // listing, without a branch on how many end in a block; their first lines
  // are read after the run, those it stepped over.
  if constexpr (kDates != Dates::None) {
    sink.starts.clear();
    if (lines % 6 == 0) sink.starts.push_back(start);
  }
  for (size_t at = start; d.size() - at >= kBlock + 1; at += kBlock) {
    const BlockMasks m = check(at == start ? firstBlock : d.data() + at);
    uint64_t ends = m.lineFeed;
    // Lines that end before the first wrong byte are stepped over.
    if (m.wrong != 0) ends &= (m.wrong & (~m.wrong + 1)) - 1;
    if (ends != 0) {
      lineEnd = at + kBlock - static_cast<size_t>(std::countl_zero(ends));
      const int count = std::popcount(ends);
      if constexpr (kListing || kDates != Dates::None) {
        found = gather(ends, 5 - static_cast<int>(lines % 6), count, at, batch, found);
        if (found > kBatch - 7) {
          if constexpr (kDates != Dates::None) sink.starts.insert(sink.starts.end(), batch, batch + found);
          else sink.list(batch, static_cast<size_t>(found), batchDay);
          batchDay += static_cast<size_t>(found);
          found = 0;
        }
      }
      lines += static_cast<size_t>(count);
    }
    if (m.wrong != 0) break;
    if constexpr (!kListing) {
      if (++blocks % DaySink::kBlocksPerTelling == 0) {
        sink.tell(lines);
        if (blocks % DaySink::kBlocksPerPoint == 0)
          sink.points->push_back({at + kBlock, lines, true, from.runStart, lineEnd, from.markFound});
      }
    }
  }
  if constexpr (kListing) {
    sink.list(batch, static_cast<size_t>(found), batchDay);
  } else {
    sink.tell(lines);
  }
  if constexpr (kDates != Dates::None) {
    sink.starts.insert(sink.starts.end(), batch, batch + found);
    // A day that starts where the run ends has its first line read the general way.
    if (!sink.starts.empty() && sink.starts.back() >= lineEnd) sink.starts.pop_back();
  }
  if constexpr (kDates == Dates::Rise) riseOver<kAvx2>(d, sink.starts, sink);
  if constexpr (kDates == Dates::Every) {
    std::vector<float>& dates = *sink.dates;
    const size_t had = dates.size();
    dates.resize(had + sink.starts.size());
    float* out = dates.data() + had;
    for (const size_t s : sink.starts) *out++ = lineField(d, s);
  }
  fields = lines;
  return lineEnd;
}

using LineScan = size_t (*)(std::string_view, const ScanPoint&, size_t&, DaySink&);

// The runs for each way of checking bytes, counting and listing; the widest
// the processor has is used.
template <bool kListing, Dates kDates>
size_t runLinesBytes(std::string_view d, const ScanPoint& from, size_t& fields, DaySink& sink) {
  return runLines<checkBytes, kListing, kDates>(d, from, fields, sink);
}
#ifdef QV_VECTOR_SCAN
template <bool kListing, Dates kDates>
size_t runLinesSse2(std::string_view d, const ScanPoint& from, size_t& fields, DaySink& sink) {
  return runLines<checkSse2, kListing, kDates>(d, from, fields, sink);
}
template <bool kListing, Dates kDates>
QV_AVX2 size_t runLinesAvx2(std::string_view d, const ScanPoint& from, size_t& fields, DaySink& sink) {
  return runLines<checkAvx2, kListing, kDates, gatherDayEnds, true>(d, from, fields, sink);
}
template <bool kListing, Dates kDates>
QV_AVX2_DEPOSIT size_t runLinesAvx2Deposit(std::string_view d, const ScanPoint& from, size_t& fields, DaySink& sink) {
  return runLines<checkAvx2, kListing, kDates, depositDayEnds, true>(d, from, fields, sink);
}
#endif

template <bool kListing, Dates kDates = Dates::None>
LineScan lineScan(ByteScan scan) {
#ifdef QV_VECTOR_SCAN
  if (scan == ByteScan::Widest) {
    __builtin_cpu_init();
    scan = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") ? ByteScan::Avx2 : ByteScan::Sse2;
  }
  if (scan == ByteScan::Avx2) {
    // Picking the day ends out takes more than checking the bytes where
    // they are wanted (listing, dates), less with a quick deposit.
    if constexpr (kListing || kDates != Dates::None)
      if (depositsQuickly()) return runLinesAvx2Deposit<kListing, kDates>;
    return runLinesAvx2<kListing, kDates>;
  }
  if (scan == ByteScan::Sse2) return runLinesSse2<kListing, kDates>;
#endif
  return runLinesBytes<kListing, kDates>;
}

// Reads the days from `start` to the end of the data: runs of lines of one
// field, every other byte through readDayField.
template <bool kListing, Dates kDates = Dates::None>
void scanDays(std::string_view fileBytes, const ScanPoint& start, LineScan runLines, DaySink& sink, DayEnds& out) {
  DataCursor in{std::string_view{}};
  size_t fields = start.fields;
  bool runDone = true;  // the first turn of the loop below has its run behind it
  if (!start.markFound) {
    // Lines of one field hold no end-of-data mark, so the first run may go
    // over the whole file, and the mark is looked for only after it.
    in.data = fileBytes;
    in.pos = runLines(fileBytes, start, fields, sink);
    in.data = fileBytes.substr(0, fileBytes.find(kEndOfDataMark, in.pos));
    out.dataSize = in.data.size();
  } else {
    in.data = fileBytes.substr(0, out.dataSize);
    in.pos = start.inRun ? start.runStart : start.pos;
    if (start.inRun) {
      const size_t next = runLines(in.data, start, fields, sink);
      if (next != in.pos) {
        in.pos = next;
        in.lastFieldTerminated = true;
      }
    } else {
      runDone = false;
    }
  }
  size_t pointDays = fields / 6;
  for (;; runDone = false) {
    if (!runDone) {
      if (!kListing && fields / 6 >= pointDays + DaySink::kDaysPerPoint) {
        sink.points->push_back({in.pos, fields, false, 0, 0, true});
        pointDays = fields / 6;
      }
      const size_t next = runLines(in.data, {in.pos, fields, false, in.pos, in.pos, true}, fields, sink);
      if (next != in.pos) {
        in.pos = next;
        in.lastFieldTerminated = true;
      }
    }
    if (fields > 0 && fields % 6 == 0 && in.ended()) break;
    // The rest of this day the general way, then lines of one field again.
    do {
      const bool first = fields % 6 == 0;
      const float value = readDayField(in);
      if constexpr (kDates == Dates::Every) {
        if (first) sink.dates->push_back(value);
      }
      if constexpr (kDates == Dates::Rise) {
        if (first) sink.riseTo(value);
      }
      ++fields;
    } while (fields % 6 != 0);
    if constexpr (kListing) {
      if (fields / 6 - 1 >= sink.listFrom) sink.ends->push_back(in.pos);
    } else {
      sink.tell(fields);
    }
    if (in.ended()) break;
  }
  if constexpr (!kListing) {
    out.dayCount = fields / 6;
    out.endsInsideField = !in.lastFieldTerminated;
  }
}

}  // namespace

namespace {

DayEnds findDayEndsReading(std::string_view fileBytes, const LoadProgress& progress, size_t listLast, ByteScan scan,
                           std::vector<float>* dates, DateRise* rise = nullptr) {
  DayEnds out;
  // Counting: how many days, where the data end, and points to take up the
  // scan again. Every failure shows here.
  std::vector<ScanPoint> points;
  DaySink counting;
  counting.progress = &progress;
  counting.points = &points;
  counting.dates = dates;
  counting.rise = rise;
  if (dates != nullptr)
    scanDays<false, Dates::Every>(fileBytes, ScanPoint{}, lineScan<false, Dates::Every>(scan), counting, out);
  else if (rise != nullptr)
    scanDays<false, Dates::Rise>(fileBytes, ScanPoint{}, lineScan<false, Dates::Rise>(scan), counting, out);
  else
    scanDays<false>(fileBytes, ScanPoint{}, lineScan<false>(scan), counting, out);

  // Listing the ends of the last days, from the last point before them.
  out.firstListed = out.dayCount > listLast ? out.dayCount - listLast : 0;
  if (out.firstListed == out.dayCount) return out;
  ScanPoint from;
  for (const ScanPoint& p : points)
    if (p.fields / 6 <= out.firstListed) from = p;
  DaySink listing;
  listing.ends = &out.ends;
  listing.listFrom = out.firstListed;
  out.ends.reserve(out.dayCount - out.firstListed);
  scanDays<true>(fileBytes, from, lineScan<true>(scan), listing, out);
  return out;
}

}  // namespace

DayEnds findDayEnds(std::string_view fileBytes, const LoadProgress& progress, size_t listLast, ByteScan scan) {
  return findDayEndsReading(fileBytes, progress, listLast, scan, nullptr);
}

DayEnds findDayEndsAndDates(std::string_view fileBytes, std::vector<float>& dates, size_t listLast, ByteScan scan) {
  dates.clear();
  return findDayEndsReading(fileBytes, {}, listLast, scan, &dates);
}

DayEnds findDayEndsAndDateRise(std::string_view fileBytes, DateRise& rise, size_t listLast, ByteScan scan) {
  rise = DateRise{};
  DayEnds out = findDayEndsReading(fileBytes, {}, listLast, scan, nullptr, &rise);
  rise.rises = rise.rises && out.dayCount > 0;
  return out;
}

}  // namespace qv
