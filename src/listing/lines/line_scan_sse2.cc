// The line walk with SSE2 masks, 16 bytes compared with each byte looked for at a time. Every
// x86-64 processor has SSE2, so this is the vector path of those without AVX2.
#include "listing/lines/line_finders.h"
#include "listing/lines/line_walk.h"

#if defined(__x86_64__)

#include <emmintrin.h>

namespace listing {
namespace {

struct Sse2Pieces {
  static std::uint32_t bitsOf(__m128i equal) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(equal));
  }

  // The 16 bits of the compares of 16 bytes at `from`, and the bytes among them that need
  // readLine's rules or-ed into `special`. `crBefore` holds the CR compare of the 16 bytes
  // before and becomes theirs.
  static void makeQuarter(const char* from, __m128i& crBefore, __m128i& special, std::uint32_t& cr,
                          std::uint32_t& hash, std::uint32_t& dash) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    __m128i crs = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
    cr = bitsOf(crs);
    hash = bitsOf(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('#')));
    dash = bitsOf(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
    // Whether the byte before each one is a CR: the compare moved up by one byte.
    __m128i afterCr = _mm_or_si128(_mm_slli_si128(crs, 1), _mm_srli_si128(crBefore, 15));
    __m128i lf = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
    __m128i zero = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
    special = _mm_or_si128(special, _mm_or_si128(zero, _mm_andnot_si128(afterCr, lf)));
    crBefore = crs;
  }

  // The masks of the 64 bytes at `from` into word 1 + `word`.
  static void makeWord(const char* from, std::size_t word, __m128i& crBefore, __m128i& special,
                       LineMasks& masks) {
    std::uint64_t cr = 0, hash = 0, dash = 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
      std::uint32_t c, h, d;
      makeQuarter(from + 16 * quarter, crBefore, special, c, h, d);
      cr |= std::uint64_t{c} << 16 * quarter;
      hash |= std::uint64_t{h} << 16 * quarter;
      dash |= std::uint64_t{d} << 16 * quarter;
    }
    masks.cr[1 + word] = cr;
    masks.hash[1 + word] = hash;
    masks.dash[1 + word] = dash;
  }

  // Bit w set for each word 1 + w of `mask` that has a bit set, among the first `words`.
  static std::uint64_t summaryOf(const std::uint64_t* mask, std::size_t words) {
    std::uint64_t summary = 0;
    for (std::size_t w = 0; w < words; ++w) summary |= std::uint64_t{mask[1 + w] != 0} << w;
    return summary;
  }

  static std::size_t make(const char* bytes, std::size_t size, LineMasks& masks) {
    masks.cr[0] = masks.hash[0] = masks.dash[0] = 0;
    __m128i crBefore = _mm_setzero_si128(), special = _mm_setzero_si128();
    std::size_t whole = size / 64;
    for (std::size_t word = 0; word < whole; ++word) {
      makeWord(bytes + 64 * word, word, crBefore, special, masks);
    }
    std::size_t words = whole;
    if (size % 64 != 0) {
      // The last bytes, padded with a byte that none of the masks looks for.
      char tail[64];
      std::memset(tail, 'x', sizeof tail);
      std::memcpy(tail, bytes + 64 * whole, size % 64);
      makeWord(tail, words++, crBefore, special, masks);
    }
    masks.hashWords = summaryOf(masks.hash, words);
    masks.dashWords = summaryOf(masks.dash, words);
    if (_mm_movemask_epi8(special) == 0) return size;
    return line_walk::firstSpecialByte(bytes, size);  // seldom
  }

  static std::size_t leadingBlanks(const char* line, std::size_t length) {
    // The CR after the line ends any run of blanks, and one more byte follows it.
    std::size_t blanks = 0;
    while (blanks + 16 <= length + 2) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + blanks));
      auto run = static_cast<std::size_t>(std::countr_one(
          static_cast<std::uint16_t>(bitsOf(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))))));
      blanks += run;
      if (run < 16) return blanks;
    }
    while (blanks < length && line[blanks] == ' ') ++blanks;
    return blanks;
  }
};

// Flattened: the walk and every piece it calls are compiled into this one function.
__attribute__((flatten)) LineScan scanLinesSse2(const char* begin, const char* end,
                                                LineEvent* events, std::size_t capacity) {
  return walkLines<Sse2Pieces>(begin, end, events, capacity);
}

}  // namespace

LineScanner sse2LineScanner() { return &scanLinesSse2; }

}  // namespace listing

#else

namespace listing {

LineScanner sse2LineScanner() { return nullptr; }

}  // namespace listing

#endif
