// Finding the day ends of a data file. Lines in the form this program
// writes are one field each, so they are checked and counted 64 bytes at a
// time; every other byte goes through readDayField, the one reader of every
// form.
#include "core/day_ends.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QV_VECTOR_SCAN 1
#define QV_AVX2 __attribute__((target("avx2,popcnt,bmi")))
#endif

namespace qv {

namespace {

constexpr size_t kBlock = 64;

// What a block of 64 bytes holds, bit k for byte k: its line feeds, and the
// bytes that break the written form of lines - a space or '-', one or more
// characters of a number (digits, '.', 'E', '+', '-'), one space, CR, LF.
// A byte is checked against the two before it (p[-1] and p[-2] must be
// readable):
//   - it is a line feed exactly when the byte before is a carriage return;
//   - a carriage return follows a space;
//   - a line starts (after a line feed) with a space or '-';
//   - a space that does not start a line is followed by a carriage return;
//   - the second byte of a line is a character of a number;
//   - no other byte than those.
// So a line whose bytes all pass has the form, and the check of a line's
// bytes looks at no byte after its line feed.
struct BlockMasks {
  uint64_t lineFeed = 0, wrong = 0;
};

bool isNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'E' || c == '+' || c == '-'; }

[[gnu::always_inline]] inline BlockMasks checkBytes(const char* p) {
  BlockMasks m;
  for (size_t k = 0; k < kBlock; ++k) {
    const char c = p[k], q = p[k - 1], r = p[k - 2];
    const bool wrong = !(isNumberChar(c) || c == ' ' || c == '\r' || c == '\n') || ((c == '\n') != (q == '\r')) ||
                       (c == '\r' && q != ' ') || (q == '\n' && c != ' ' && c != '-') ||
                       (q == ' ' && r != '\n' && c != '\r') || (r == '\n' && !isNumberChar(c));
    m.lineFeed |= uint64_t{c == '\n'} << k;
    m.wrong |= uint64_t{wrong} << k;
  }
  return m;
}

#ifdef QV_VECTOR_SCAN
[[gnu::always_inline]] inline BlockMasks checkSse2(const char* p) {
  BlockMasks m;
  for (int k = 0; k < 4; ++k) {
    const auto at = [p, k](int back) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k - back));
    };
    const __m128i c = at(0), q = at(1), r = at(2);
    const auto is = [](__m128i x, char v) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(v)); };
    // Bytes from 0x80 up compare as negative, so they are no digit.
    const __m128i digit =
        _mm_andnot_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('9')), _mm_cmpgt_epi8(c, _mm_set1_epi8('0' - 1)));
    const __m128i lf = is(c, '\n'), cr = is(c, '\r'), sp = is(c, ' '), minus = is(c, '-');
    const __m128i number =
        _mm_or_si128(_mm_or_si128(digit, minus), _mm_or_si128(_mm_or_si128(is(c, '.'), is(c, 'E')), is(c, '+')));
    const __m128i notNumber = _mm_or_si128(_mm_or_si128(lf, cr), sp);
    const __m128i valid = _mm_or_si128(number, notNumber);
    const __m128i qSpace = is(q, ' '), rLineFeed = is(r, '\n');
    __m128i wrong = _mm_xor_si128(lf, is(q, '\r'));
    wrong = _mm_or_si128(wrong, _mm_andnot_si128(qSpace, cr));
    wrong = _mm_or_si128(wrong, _mm_andnot_si128(_mm_or_si128(sp, minus), is(q, '\n')));
    wrong = _mm_or_si128(wrong, _mm_andnot_si128(_mm_or_si128(rLineFeed, cr), qSpace));
    wrong = _mm_or_si128(wrong, _mm_andnot_si128(number, rLineFeed));
    wrong = _mm_or_si128(wrong, _mm_andnot_si128(valid, _mm_set1_epi8(-1)));
    const auto bits = [k](__m128i x) {
      return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(x))) << (16 * k);
    };
    m.lineFeed |= bits(lf);
    m.wrong |= bits(wrong);
  }
  return m;
}

// Whether a byte is a character of a number, from two table look-ups (by
// each half of the byte) whose entries must share a bit. Bytes from 0x80 up
// find none.
QV_AVX2 inline BlockMasks checkAvx2(const char* p) {
  constexpr char kDigit = 0x01, kPointPlusMinus = 0x02, kExponent = 0x04;
  const __m256i byLow = _mm256_setr_epi8(
      kDigit, kDigit, kDigit, kDigit, kDigit, kDigit | kExponent, kDigit, kDigit, kDigit, kDigit, 0,
      kPointPlusMinus, 0, kPointPlusMinus, kPointPlusMinus, 0, kDigit, kDigit, kDigit, kDigit, kDigit,
      kDigit | kExponent, kDigit, kDigit, kDigit, kDigit, 0, kPointPlusMinus, 0, kPointPlusMinus, kPointPlusMinus, 0);
  const __m256i byHigh = _mm256_setr_epi8(0, 0, kPointPlusMinus, kDigit, kExponent, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          0, 0, kPointPlusMinus, kDigit, kExponent, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i lowHalf = _mm256_set1_epi8(0x0F);
  BlockMasks m;
  for (int k = 0; k < 2; ++k) {
    const auto at = [p, k](int back) QV_AVX2 {
      return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k - back));
    };
    const __m256i c = at(0), q = at(1), r = at(2);
// (A macro: a function taking vectors would need AVX2 in its signature.)
#define QV_EQUALS(x, v) _mm256_cmpeq_epi8(x, _mm256_set1_epi8(v))
    const __m256i classes =
        _mm256_and_si256(_mm256_shuffle_epi8(byLow, _mm256_and_si256(c, lowHalf)),
                         _mm256_shuffle_epi8(byHigh, _mm256_and_si256(_mm256_srli_epi16(c, 4), lowHalf)));
    const __m256i notNumberChar = _mm256_cmpeq_epi8(classes, _mm256_setzero_si256());
    const __m256i lf = QV_EQUALS(c, '\n'), cr = QV_EQUALS(c, '\r'), sp = QV_EQUALS(c, ' ');
    const __m256i other = _mm256_or_si256(_mm256_or_si256(lf, cr), sp);
    const __m256i qSpace = QV_EQUALS(q, ' '), rLineFeed = QV_EQUALS(r, '\n');
    __m256i wrong = _mm256_xor_si256(lf, QV_EQUALS(q, '\r'));
    wrong = _mm256_or_si256(wrong, _mm256_andnot_si256(qSpace, cr));
    wrong = _mm256_or_si256(wrong, _mm256_andnot_si256(_mm256_or_si256(sp, QV_EQUALS(c, '-')), QV_EQUALS(q, '\n')));
    wrong = _mm256_or_si256(wrong, _mm256_andnot_si256(_mm256_or_si256(rLineFeed, cr), qSpace));
    const __m256i mustBeNumberChar = _mm256_or_si256(rLineFeed, _mm256_andnot_si256(other, _mm256_set1_epi8(-1)));
    wrong = _mm256_or_si256(wrong, _mm256_and_si256(notNumberChar, mustBeNumberChar));
#undef QV_EQUALS
    const int shift = 32 * k;
    m.lineFeed |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(lf))) << shift;
    m.wrong |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(wrong))) << shift;
  }
  return m;
}
#endif

// The set bits of `bits` above its lowest `count` (at most 5) set bits.
[[gnu::always_inline]] inline uint64_t dropLowestBits(uint64_t bits, int count) {
  for (int k = 0; k < 5; ++k) bits = k < count ? bits & (bits - 1) : bits;
  return bits;
}

// Counts the fields of the days being read and keeps each day's end.
struct DayCounter {
  DayEnds& out;
  const LoadProgress& progress;
  int field = 0;  // fields of the current day read so far

  void daysEnded(const size_t* ends, size_t count) {
    out.ends.insert(out.ends.end(), ends, ends + count);
    if (progress)
      for (size_t day = out.ends.size() - count; day < out.ends.size(); ++day) progress(static_cast<int>(day) + 1);
  }
  void fieldRead(size_t end) {
    if (++field < 6) return;
    field = 0;
    daysEnded(&end, 1);
  }
};

// Steps over the lines from `pos` (where a field starts) that have the
// written form, counting each as a field: such a line is one field, and
// readDayField would end just after its line feed. Stops before the first
// line of any other form, or where less than a block of data is left;
// returns the position after the last line stepped over.
template <BlockMasks (*check)(const char*)>
[[gnu::always_inline]] inline size_t skipWrittenLines(std::string_view d, size_t pos, DayCounter& days) {
  if (d.size() - pos < kBlock) return pos;
  // The first block is checked as if a line ended just before it.
  char first[2 + kBlock] = {'\r', '\n'};
  std::memcpy(first + 2, d.data() + pos, kBlock);
  // Day ends gather here and are handed on in batches. A line is at least
  // five bytes, so a block ends at most three days.
  constexpr int kBatch = 256;
  size_t batch[kBatch];
  int found = 0;
  int field = days.field;
  size_t lineEnd = pos;
  for (size_t at = pos; d.size() - at >= kBlock; at += kBlock) {
    const BlockMasks m = check(at == pos ? first + 2 : d.data() + at);
    uint64_t ends = m.lineFeed;
    // Lines that end before the first wrong byte have the form.
    if (m.wrong != 0) ends &= (m.wrong & (~m.wrong + 1)) - 1;
    if (ends != 0) {
      lineEnd = at + kBlock - static_cast<size_t>(std::countl_zero(ends));
      // The ends of this block's days, each written before it is known to
      // be one; a slot that is not a day end is written over later.
      const int count = std::popcount(ends);
      const int need = 6 - field;  // lines up to the end of the current day
      uint64_t rest = dropLowestBits(ends, need - 1);
      batch[found] = at + static_cast<size_t>(std::countr_zero(rest)) + 1;
      found += count >= need;
      rest = dropLowestBits(rest & (rest - 1), 5);
      batch[found] = at + static_cast<size_t>(std::countr_zero(rest)) + 1;
      found += count >= need + 6;
      if (count >= need + 12) [[unlikely]] {
        rest = dropLowestBits(rest & (rest - 1), 5);
        batch[found++] = at + static_cast<size_t>(std::countr_zero(rest)) + 1;
      }
      field = (field + count) % 6;
      if (found > kBatch - 4) {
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
  return skipWrittenLines<checkBytes>(d, pos, days);
}
#ifdef QV_VECTOR_SCAN
size_t skipLinesSse2(std::string_view d, size_t pos, DayCounter& days) {
  return skipWrittenLines<checkSse2>(d, pos, days);
}
QV_AVX2 size_t skipLinesAvx2(std::string_view d, size_t pos, DayCounter& days) {
  return skipWrittenLines<checkAvx2>(d, pos, days);
}
#endif

using LineScan = size_t (*)(std::string_view, size_t, DayCounter&);

LineScan lineScan(ByteScan scan) {
#ifdef QV_VECTOR_SCAN
  if (scan == ByteScan::Widest) {
    __builtin_cpu_init();
    scan = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") ? ByteScan::Avx2 : ByteScan::Sse2;
  }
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
    // The rest of this day the general way, then the written form again.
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
