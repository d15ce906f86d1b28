// Finding the day ends of a data file. The lines this program writes hold
// one field each, so lines that readDayField would read as one field are
// checked and counted 64 bytes at a time; every other byte goes through
// readDayField, the one reader of every form.
#include "core/day_ends.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QV_VECTOR_SCAN 1
#define QV_AVX2 __attribute__((target("avx2,popcnt,bmi")))
#define QV_AVX512 __attribute__((target("avx512f,avx512bw,popcnt,bmi,bmi2")))
#endif

namespace qv {

namespace {

constexpr size_t kBlock = 64;

// What a block of 64 bytes holds, bit k for byte k: line feeds, carriage
// returns, blanks, and the bytes a line stepped over may not hold: a comma,
// NUL (which readDayField steps over) and the end-of-data mark. Each way of
// looking at bytes makes these four masks; what they mean is worked out
// once, on whole masks, by judgeBlock.
struct ByteClasses {
  uint64_t lineFeed = 0, carriageReturn = 0, blank = 0, barred = 0;
};

struct BlockMasks {
  uint64_t lineFeed = 0, wrong = 0;
};

// The lines stepped over are those readDayField reads as one field, ending
// just after their line feed: a blank or none, then any bytes but blanks,
// commas, CR, LF, NUL and the mark (the field, empty or not), then blanks
// or none, CR, LF. Each byte is checked against the two before it, which the
// masks of the block before give (their top bits); a byte is wrong when
//   - it is a line feed and the byte before is no carriage return, or the
//     byte before is a carriage return and it is no line feed;
//   - it is a field byte after a blank that does not start its line (a
//     second field, or a second leading blank);
//   - it is barred.
// So the check of a line's bytes looks at no byte after its line feed.
[[gnu::always_inline]] inline BlockMasks judgeBlock(const ByteClasses& c, ByteClasses& before) {
  const uint64_t prevCarriageReturn = c.carriageReturn << 1 | before.carriageReturn >> 63;
  const uint64_t prevBlank = c.blank << 1 | before.blank >> 63;
  const uint64_t lineFeedTwoBack = c.lineFeed << 2 | before.lineFeed >> 62;
  const uint64_t fieldByte = ~(c.lineFeed | c.carriageReturn | c.blank);
  const uint64_t wrong = (c.lineFeed ^ prevCarriageReturn) | (fieldByte & prevBlank & ~lineFeedTwoBack) | c.barred;
  before = c;
  return {c.lineFeed, wrong};
}

// The classes of the two bytes before a block that starts a line: CR, LF.
constexpr ByteClasses kLineEndBefore{uint64_t{1} << 63, uint64_t{1} << 62, 0, 0};

bool isBarred(char c) { return c == ',' || c == '\0' || c == kEndOfDataMark; }

[[gnu::always_inline]] inline ByteClasses classifyBytes(const char* p) {
  ByteClasses m;
  for (size_t k = 0; k < kBlock; ++k) {
    const char c = p[k];
    m.lineFeed |= uint64_t{c == '\n'} << k;
    m.carriageReturn |= uint64_t{c == '\r'} << k;
    m.blank |= uint64_t{c == ' '} << k;
    m.barred |= uint64_t{isBarred(c)} << k;
  }
  return m;
}

#ifdef QV_VECTOR_SCAN
[[gnu::always_inline]] inline ByteClasses classifySse2(const char* p) {
  ByteClasses m;
  for (int k = 0; k < 4; ++k) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const auto is = [c](char v) { return _mm_cmpeq_epi8(c, _mm_set1_epi8(v)); };
    const auto bits = [k](__m128i x) {
      return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(x))) << (16 * k);
    };
    m.lineFeed |= bits(is('\n'));
    m.carriageReturn |= bits(is('\r'));
    m.blank |= bits(is(' '));
    m.barred |= bits(_mm_or_si128(_mm_or_si128(is(','), is('\0')), is(kEndOfDataMark)));
  }
  return m;
}

QV_AVX2 inline ByteClasses classifyAvx2(const char* p) {
  ByteClasses m;
  for (int k = 0; k < 2; ++k) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
// (Macros: a function taking vectors would need AVX2 in its signature.)
#define QV_EQUALS(v) _mm256_cmpeq_epi8(c, _mm256_set1_epi8(v))
#define QV_BITS(x) (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(x))) << (32 * k))
    m.lineFeed |= QV_BITS(QV_EQUALS('\n'));
    m.carriageReturn |= QV_BITS(QV_EQUALS('\r'));
    m.blank |= QV_BITS(QV_EQUALS(' '));
    m.barred |= QV_BITS(_mm256_or_si256(_mm256_or_si256(QV_EQUALS(','), QV_EQUALS('\0')), QV_EQUALS(kEndOfDataMark)));
#undef QV_BITS
#undef QV_EQUALS
  }
  return m;
}

// With AVX-512 the rules of judgeBlock are worked out on the comparison
// masks themselves, from the block and the same bytes one and two places
// further back (so the bytes before the block must be readable). Every
// control byte but CR and LF is barred here (one unsigned comparison; the
// others are field bytes, rare enough to leave to the general reader).
QV_AVX512 inline BlockMasks checkAvx512(const char* p, ByteClasses&) {
  const __m512i c = _mm512_loadu_si512(p);
  const __m512i back1 = _mm512_loadu_si512(p - 1);
  const __m512i back2 = _mm512_loadu_si512(p - 2);
#define set _mm512_set1_epi8
  const __mmask64 lineFeed = _mm512_cmpeq_epi8_mask(c, set('\n'));
  const __mmask64 unpaired = lineFeed ^ _mm512_cmpeq_epi8_mask(back1, set('\r'));
  const __mmask64 afterInnerBlank = _mm512_mask_cmpneq_epi8_mask(_mm512_cmpeq_epi8_mask(back1, set(' ')), back2, set('\n'));
  const __mmask64 secondField = _mm512_mask_cmpgt_epu8_mask(afterInnerBlank, c, set(' '));
  const __mmask64 control = _mm512_cmplt_epu8_mask(c, set(' '));
  const __mmask64 barred = _mm512_mask_cmpneq_epi8_mask(_mm512_mask_cmpneq_epi8_mask(control, c, set('\n')), c, set('\r')) |
                           _mm512_cmpeq_epi8_mask(c, set(','));
#undef set
  return {lineFeed, unpaired | secondField | barred};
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
[[gnu::always_inline]] inline int gatherByDropping(uint64_t ends, int skip, int count, size_t at, size_t* batch,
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

#ifdef QV_VECTOR_SCAN
// The same with a bit deposit, which picks the n-th set bit in one step
// (quick on every processor with AVX-512).
QV_AVX512 inline int gatherByDeposit(uint64_t ends, int skip, int count, size_t at, size_t* batch, int found) {
  const auto endOfLine = [ends, at](int n) QV_AVX512 {
    return at + static_cast<size_t>(std::countr_zero(_pdep_u64(uint64_t{1} << n, ends))) + 1;
  };
  batch[found] = endOfLine(skip);
  found += count > skip;
  batch[found] = endOfLine(skip + 6);
  found += count > skip + 6;
  for (int n = skip + 12; n < count; n += 6) [[unlikely]] batch[found++] = endOfLine(n);
  return found;
}
#endif

// Counts the fields of the days being read and keeps each day's end.
struct DayCounter {
  DayEnds& out;
  const LoadProgress& progress;
  int field = 0;  // fields of the current day read so far

  // Days found together are reported together.
  void daysEnded(const size_t* ends, size_t count) {
    if (count == 0) return;
    out.ends.insert(out.ends.end(), ends, ends + count);
    if (progress) progress(static_cast<int>(out.ends.size()));
  }
  void fieldRead(size_t end) {
    if (++field < 6) return;
    field = 0;
    daysEnded(&end, 1);
  }
};

// Steps over the lines from `pos` (where a field starts) that hold one field
// (judgeBlock), counting each: readDayField would end each just after its
// line feed. Stops before the first line of any other form, or where less
// than a block of data is left; returns the position after the last line
// stepped over.
using Check = BlockMasks (*)(const char*, ByteClasses&);
using Gather = int (*)(uint64_t, int, int, size_t, size_t*, int);

template <ByteClasses (*classify)(const char*)>
[[gnu::always_inline]] inline BlockMasks classifyAndJudge(const char* p, ByteClasses& before) {
  return judgeBlock(classify(p), before);
}

template <Check check, Gather gather>
[[gnu::always_inline]] inline size_t skipWrittenLines(std::string_view d, size_t pos, DayCounter& days) {
  if (d.size() - pos < kBlock) return pos;
  // The first block is checked as if a line ended just before it.
  ByteClasses before = kLineEndBefore;
  char first[2 + kBlock] = {'\r', '\n'};
  std::memcpy(first + 2, d.data() + pos, kBlock);
  // Day ends gather here and are handed on in batches; a block ends at most
  // six days.
  constexpr int kBatch = 256;
  size_t batch[kBatch];
  int found = 0;
  int field = days.field;
  size_t lineEnd = pos;
  for (size_t at = pos; d.size() - at >= kBlock; at += kBlock) {
    const BlockMasks m = check(at == pos ? first + 2 : d.data() + at, before);
    uint64_t ends = m.lineFeed;
    // Lines that end before the first wrong byte have the form.
    if (m.wrong != 0) ends &= (m.wrong & (~m.wrong + 1)) - 1;
    if (ends != 0) {
      lineEnd = at + kBlock - static_cast<size_t>(std::countl_zero(ends));
      const int count = std::popcount(ends);
      found = gather(ends, 5 - field, count, at, batch, found);
      field = (field + count) % 6;
      if (found > kBatch - 7) {
        days.daysEnded(batch, static_cast<size_t>(found));
        found = 0;
      }
    }
    if (m.wrong != 0) break;
  }
  days.daysEnded(batch, static_cast<size_t>(found));
  days.field = field;
  return lineEnd;
}

// The scan for each way of checking bytes; the widest the processor has is
// used.
size_t skipLinesBytes(std::string_view d, size_t pos, DayCounter& days) {
  return skipWrittenLines<classifyAndJudge<classifyBytes>, gatherByDropping>(d, pos, days);
}
#ifdef QV_VECTOR_SCAN
size_t skipLinesSse2(std::string_view d, size_t pos, DayCounter& days) {
  return skipWrittenLines<classifyAndJudge<classifySse2>, gatherByDropping>(d, pos, days);
}
QV_AVX2 size_t skipLinesAvx2(std::string_view d, size_t pos, DayCounter& days) {
  return skipWrittenLines<classifyAndJudge<classifyAvx2>, gatherByDropping>(d, pos, days);
}
QV_AVX512 size_t skipLinesAvx512(std::string_view d, size_t pos, DayCounter& days) {
  return skipWrittenLines<checkAvx512, gatherByDeposit>(d, pos, days);
}
#endif

using LineScan = size_t (*)(std::string_view, size_t, DayCounter&);

LineScan lineScan(ByteScan scan) {
#ifdef QV_VECTOR_SCAN
  if (scan == ByteScan::Widest) {
    __builtin_cpu_init();
    const bool popcnt = __builtin_cpu_supports("popcnt");
    scan = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi2") && popcnt ? ByteScan::Avx512
           : __builtin_cpu_supports("avx2") && popcnt   ? ByteScan::Avx2
                                                        : ByteScan::Sse2;
  }
  if (scan == ByteScan::Avx512) return skipLinesAvx512;
  if (scan == ByteScan::Avx2) return skipLinesAvx2;
  if (scan == ByteScan::Sse2) return skipLinesSse2;
#endif
  return skipLinesBytes;
}

}  // namespace

DayEnds findDayEnds(std::string_view fileBytes, const LoadProgress& progress, ByteScan scan) {
  const LineScan skipWrittenLines = lineScan(scan);
  DayEnds out;
  out.ends.reserve(fileBytes.size() / 40 + 1);  // about 50 bytes a day in written files
  DayCounter days{out, progress};
  // Written lines hold no end-of-data mark, so the first scan may run over
  // the whole file, and the mark is looked for only after it.
  DataCursor in{std::string_view{}};
  in.data = fileBytes;
  in.pos = skipWrittenLines(fileBytes, 0, days);
  in.data = fileBytes.substr(0, fileBytes.find(kEndOfDataMark, in.pos));
  out.dataSize = in.data.size();
  for (bool scanned = true;; scanned = false) {
    if (!scanned) {
      const size_t next = skipWrittenLines(in.data, in.pos, days);
      if (next != in.pos) {
        in.pos = next;
        in.lastFieldTerminated = true;
      }
    }
    if (days.field == 0 && !out.ends.empty() && in.ended()) break;
    // The rest of this day the general way, then lines of one field again.
    do {
      readDayField(in);
      days.fieldRead(in.pos);
    } while (days.field != 0);
    if (in.ended()) break;
  }
  out.endsInsideField = !in.lastFieldTerminated;
  return out;
}

}  // namespace qv
