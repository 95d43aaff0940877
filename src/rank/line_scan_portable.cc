// The line walk with masks made a byte at a time, for every processor.
#include <algorithm>
#include <bit>

#include "rank/line_walk.h"

namespace rank {
namespace {

struct PortablePieces {
  // Bit i of word w stands for byte w * 64 + i. Gives the position of the first zero byte or LF
  // with no CR right before it, or `size` when there is none.
  static std::size_t make(const char* bytes, std::size_t size, LineMasks& masks) {
    std::size_t special = size;
    std::uint64_t crBefore = 0;  // a CR in the last byte of the word before
    masks.cr[0] = masks.hash[0] = masks.dash[0] = 0;
    masks.hashWords = masks.dashWords = 0;
    for (std::size_t w = 0; w * 64 < size; ++w) {
      const auto* word = reinterpret_cast<const unsigned char*>(bytes + w * 64);
      std::size_t n = std::min<std::size_t>(64, size - w * 64);
      std::uint64_t cr = 0, lf = 0, zero = 0, hash = 0, dash = 0;
      for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = word[i];
        cr |= std::uint64_t{c == '\r'} << i;
        lf |= std::uint64_t{c == '\n'} << i;
        zero |= std::uint64_t{c == '\0'} << i;
        hash |= std::uint64_t{c == '#'} << i;
        dash |= std::uint64_t{c == '-'} << i;
      }
      masks.cr[1 + w] = cr;
      masks.hash[1 + w] = hash;
      masks.dash[1 + w] = dash;
      // One bit per word that holds a mark; the shift needs w below 64, so `size` may be at most
      // 4096.
      masks.hashWords |= std::uint64_t{hash != 0} << w;
      masks.dashWords |= std::uint64_t{dash != 0} << w;
      // A CR in byte 63 and an LF in byte 64 are still a pair: crBefore clears bit 0 of the second
      // word. A lone LF in byte 70 gives word 1, bit 6, so 70.
      std::uint64_t odd = zero | (lf & ~(cr << 1 | crBefore));
      if (odd != 0 && special == size) {
        special = w * 64 + static_cast<std::size_t>(std::countr_zero(odd));
      }
      crBefore = cr >> 63;
    }
    return special;
  }

  // Counts spaces only, not tabs.
  static std::size_t leadingBlanks(const char* line, std::size_t length) {
    std::size_t blanks = 0;
    while (blanks < length && line[blanks] == ' ') ++blanks;
    return blanks;
  }
};

}  // namespace

// walkLines does the walking; PortablePieces supplies just the masks and the blank count.
LineScan scanLinesPortable(const char* begin, const char* end, LineEvent* events,
                           std::size_t capacity) {
  return walkLines<PortablePieces>(begin, end, events, capacity);
}

}  // namespace rank
