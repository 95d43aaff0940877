// The line walk with AVX2 masks, 32 bytes compared with each byte looked for at a time. Built for
// every x86-64 processor, with the AVX2 and bit instructions allowed in these functions only, and
// used only where the processor reports them all.
#include "listing/lines/line_finders.h"
#include "listing/lines/line_walk.h"

#if defined(__x86_64__)

#include <immintrin.h>

#define ZELVORIN_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))

namespace listing {
namespace {

struct Avx2Pieces {
  ZELVORIN_AVX2 static std::uint32_t bitsOf(__m256i equal) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(equal));
  }

  // Half `half` of mask word 1 + half / 2 (0 the low half, 1 the high), as 32 bits of the
  // little-endian words.
  static void put(std::uint64_t* mask, std::size_t half, std::uint32_t bits) {
    std::memcpy(reinterpret_cast<char*>(mask + 1) + 4 * half, &bits, sizeof bits);
  }

  // The masks of the 32 bytes at `from` into half `half`. `crBefore` holds the CR compare of the
  // 32 bytes before and becomes theirs; the bytes that need readLine's rules are or-ed into
  // `special`.
  ZELVORIN_AVX2 static void makeHalf(const char* from, std::size_t half, __m256i& crBefore,
                                     __m256i& special, LineMasks& masks) {
    __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    __m256i cr = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r'));
    put(masks.cr, half, bitsOf(cr));
    put(masks.hash, half, bitsOf(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('#'))));
    put(masks.dash, half, bitsOf(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('-'))));
    // Whether the byte before each one is a CR: the compare moved up by one byte.
    __m256i afterCr = _mm256_alignr_epi8(cr, _mm256_permute2x128_si256(crBefore, cr, 0x21), 15);
    __m256i lf = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'));
    __m256i zero = _mm256_cmpeq_epi8(bytes, _mm256_setzero_si256());
    special = _mm256_or_si256(special, _mm256_or_si256(zero, _mm256_andnot_si256(afterCr, lf)));
    crBefore = cr;
  }

  // Bit w set for each word 1 + w of `mask` that has a bit set, among the first `words`.
  ZELVORIN_AVX2 static std::uint64_t summaryOf(const std::uint64_t* mask, std::size_t words) {
    std::uint64_t summary = 0;
    for (std::size_t w = 0; w < words; w += 4) {
      __m256i four = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + 1 + w));
      auto empty = static_cast<std::uint64_t>(_mm256_movemask_pd(
          _mm256_castsi256_pd(_mm256_cmpeq_epi64(four, _mm256_setzero_si256()))));
      summary |= (~empty & 0xF) << w;
    }
    return words == 64 ? summary : summary & ((std::uint64_t{1} << words) - 1);
  }

  ZELVORIN_AVX2 static std::size_t make(const char* bytes, std::size_t size, LineMasks& masks) {
    masks.cr[0] = masks.hash[0] = masks.dash[0] = 0;
    __m256i crBefore = _mm256_setzero_si256(), special = _mm256_setzero_si256();
    std::size_t whole = size / 32;
    for (std::size_t half = 0; half < whole; ++half) {
      makeHalf(bytes + 32 * half, half, crBefore, special, masks);
    }
    std::size_t halves = whole;
    if (size % 32 != 0 || halves % 2 != 0) {
      // The last bytes, and the high half of the last word, padded with a byte that none of the
      // masks looks for.
      char tail[64];
      std::memset(tail, 'x', sizeof tail);
      std::memcpy(tail, bytes + 32 * whole, size % 32);
      for (std::size_t i = 0; halves % 2 != 0 || halves * 32 < size; ++i, ++halves) {
        makeHalf(tail + 32 * i, halves, crBefore, special, masks);
      }
    }
    masks.hashWords = summaryOf(masks.hash, halves / 2);
    masks.dashWords = summaryOf(masks.dash, halves / 2);
    if (_mm256_testz_si256(special, special)) return size;
    return line_walk::firstSpecialByte(bytes, size);  // seldom
  }

  ZELVORIN_AVX2 static std::size_t leadingBlanks(const char* line, std::size_t length) {
    // The CR after the line ends any run of blanks, and one more byte follows it.
    std::size_t blanks = 0;
    while (blanks + 32 <= length + 2) {
      __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + blanks));
      auto run = static_cast<std::size_t>(
          std::countr_one(bitsOf(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')))));
      blanks += run;
      if (run < 32) return blanks;
    }
    while (blanks < length && line[blanks] == ' ') ++blanks;
    return blanks;
  }
};

// Flattened: the walk and every piece it calls are compiled into this one function, with its
// instructions.
ZELVORIN_AVX2 __attribute__((flatten)) LineScan scanLinesAvx2(const char* begin, const char* end,
                                                              LineEvent* events,
                                                              std::size_t capacity) {
  return walkLines<Avx2Pieces>(begin, end, events, capacity);
}

}  // namespace

LineScanner avx2LineScanner() {
  bool present = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                 __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  return present ? &scanLinesAvx2 : nullptr;
}

}  // namespace listing

#else

namespace listing {

LineScanner avx2LineScanner() { return nullptr; }

}  // namespace listing

#endif
