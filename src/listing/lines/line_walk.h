// The walk over the line masks of one 4 KiB block after another, behind the vector line finders.
// It is a template over a processor family's own pieces, so that each family's build of it is
// compiled for that family's instructions:
//   static std::size_t make(const char* bytes, std::size_t size, LineMasks& masks);
//     fills the masks of `size` bytes (1 to LineMasks::kBytes), bits beyond `size` clear, and
//     gives the position of the first byte that needs readLine's rules (a zero byte, or an LF
//     that does not come right after a CR, which takes it as its line end), or `size` if none;
//     the byte before `bytes` counts as no CR;
//   static std::size_t leadingBlanks(const char* line, std::size_t length);
//     the blanks that begin the `length` bytes at `line`, which a CR and one more byte follow.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "listing/lines/line_masks.h"
#include "listing/lines/line_scan.h"

namespace listing {

namespace line_walk {

constexpr std::size_t kNowhere = SIZE_MAX;
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// 64 bits of `mask` from the byte that holds bit `bit` on (little-endian words only).
[[gnu::always_inline]] inline std::uint64_t windowAt(const std::uint64_t* mask,
                                                     std::ptrdiff_t bit) {
  std::uint64_t window;
  std::memcpy(&window, reinterpret_cast<const unsigned char*>(mask) + (bit >> 3), sizeof window);
  return window;
}

// The position of the first of the `size` bytes that needs readLine's rules (a zero byte, or an LF
// that does not come right after a CR), or `size` if none: for a block whose masks found one.
inline std::size_t firstSpecialByte(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] == '\0' || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))) return i;
  }
  return size;
}

// The first set bit of `mask` at or after `from`, where one is known to come.
[[gnu::always_inline]] inline std::size_t nextSet(const std::uint64_t* mask, std::size_t from) {
  if constexpr (kLittleEndian) {
    // Mostly close by: one load of the bits from `from` on.
    std::uint64_t near = windowAt(mask, static_cast<std::ptrdiff_t>(from)) >> from % 8;
    if (near != 0) return from + static_cast<std::size_t>(std::countr_zero(near));
  }
  std::size_t w = from / 64;
  std::uint64_t bits = mask[w] & (~std::uint64_t{0} << from % 64);
  while (bits == 0) bits = mask[++w];
  return w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
}

// The last set bit of `mask` before `before`, whose word -1 is clear; kNowhere if none.
[[gnu::always_inline]] inline std::size_t lastSetBefore(const std::uint64_t* mask,
                                                        std::size_t before) {
  if (before == 0) return kNowhere;
  if constexpr (kLittleEndian) {
    // Mostly close by: one load of the 57 to 64 bits before `before`.
    std::size_t last = before - 1;
    std::uint64_t near = windowAt(mask, static_cast<std::ptrdiff_t>(last) - 56) << (7 - last % 8);
    if (near != 0) return last - static_cast<std::size_t>(std::countl_zero(near));
  }
  std::size_t w = before / 64;
  std::uint64_t bits = mask[w] & ((std::uint64_t{1} << before % 64) - 1);
  while (bits == 0) {
    if (w == 0) return kNowhere;
    bits = mask[--w];
  }
  return w * 64 + 63 - static_cast<std::size_t>(std::countl_zero(bits));
}

// The number of set bits of `mask` before bit `end`.
[[gnu::always_inline]] inline std::size_t bitsBefore(const std::uint64_t* mask, std::size_t end) {
  std::size_t count = 0;
  std::size_t w = 0;
  for (; w < end / 64; ++w) count += static_cast<std::size_t>(std::popcount(mask[w]));
  if (end % 64 != 0) {
    count +=
        static_cast<std::size_t>(std::popcount(mask[w] & ((std::uint64_t{1} << end % 64) - 1)));
  }
  return count;
}

// The first set bit at or after `from` (a position inside the bytes) of a mask with few bits,
// found through the summary of its words without a branch; 64 * 64 or more if none. Word 64 of
// the mask has every bit set.
[[gnu::always_inline]] inline std::size_t nextSparse(const std::uint64_t* mask,
                                                     std::uint64_t summary, std::size_t from) {
  std::size_t w = from / 64;
  std::uint64_t here = mask[w] & (~std::uint64_t{0} << from % 64);
  auto later = static_cast<std::size_t>(std::countr_zero(summary & (~std::uint64_t{1} << w)));
  std::size_t inHere = w * 64 + static_cast<std::size_t>(std::countr_zero(here));
  std::size_t inLater = later * 64 + static_cast<std::size_t>(std::countr_zero(mask[later]));
  return here != 0 ? inHere : inLater;
}

// The lines of one block that hold a "-" or a download marker, in order: only those can be entry
// or download lines. Everything here is inline always, like walkLines.
template <typename Pieces>
class BlockWalk {
 public:
  [[gnu::always_inline]] BlockWalk(const char* block, const LineMasks& masks, std::size_t lastCr)
      : block_(block),
        cr_(masks.cr + 1),
        hash_(masks.hash + 1),
        dash_(masks.dash + 1),
        hashWords_(masks.hashWords),
        dashWords_(masks.dashWords),
        lastCr_(lastCr) {
    nextDash_ = nextSparse(dash_, dashWords_, 0);
    nextMarker_ = markerFrom(0);
  }

  // The next such line, or false when none ends at the last CR or before.
  [[gnu::always_inline]] bool next(std::size_t& start, std::size_t& cr, std::size_t& blanks,
                                   bool& entry, bool& download) {
    std::size_t dash = nextDash_, marker = nextMarker_;
    std::size_t first = std::min(dash, marker);
    if (first >= lastCr_) return false;
    std::size_t before = lastSetBefore(cr_, first);
    start = before == kNowhere ? 0 : block_[before + 1] == '\n' ? before + 2 : before + 1;
    cr = nextSet(cr_, first);
    std::size_t length = cr - start;
    download = marker < cr;
    blanks = Pieces::leadingBlanks(block_ + start, length);
    // Without branches: the kinds of line come in no order a branch could foresee.
    entry = (dash < cr) & (length - blanks > kEntryLineThreshold);
    if (dash < cr) nextDash_ = nextSparse(dash_, dashWords_, cr);
    if (download) nextMarker_ = markerFrom(cr);
    return true;
  }

 private:
  // The first "#" at or after `from` that starts the marker, which a line that ends at the last
  // CR at the latest can hold; or somewhere beyond the last CR.
  [[gnu::always_inline]] std::size_t markerFrom(std::size_t from) const {
    for (std::size_t hash = nextSparse(hash_, hashWords_, from); hash < lastCr_;
         hash = nextSparse(hash_, hashWords_, hash + 1)) {
      if (lastCr_ - hash >= kDownloadMarker.size() &&
          std::memcmp(block_ + hash, kDownloadMarker.data(), kDownloadMarker.size()) == 0) {
        return hash;
      }
    }
    return kNowhere;
  }

  const char* block_;
  const std::uint64_t* cr_;
  const std::uint64_t* hash_;
  const std::uint64_t* dash_;
  std::uint64_t hashWords_;
  std::uint64_t dashWords_;
  std::size_t lastCr_;
  std::size_t nextDash_;    // the first "-" not in a line walked yet
  std::size_t nextMarker_;  // the first marker not in a line walked yet
};

}  // namespace line_walk

// scanLines with the masks and blanks of `Pieces`. Inline always, so that the build for a
// processor family is compiled with that family's instructions.
template <typename Pieces>
[[gnu::always_inline]] inline LineScan walkLines(const char* begin, const char* end,
                                                 LineEvent* events, std::size_t capacity) {
  using namespace line_walk;
  // Lines are told by 32-bit offsets: a longer range is scanned in parts.
  constexpr std::size_t kLongestScan = std::size_t{1} << 30;
  const bool cut = static_cast<std::size_t>(end - begin) > kLongestScan;
  const std::size_t total = cut ? kLongestScan : static_cast<std::size_t>(end - begin);
  LineScan scan{0, 0, false, 0};
  LineMasks masks;
  // Each block starts at a line start; the lines after its last CR are taken up again by the
  // next block.
  std::size_t at = 0;
  while (at < total) {
    const char* block = begin + at;
    const std::size_t size = std::min(total - at, LineMasks::kBytes);
    const std::size_t special = Pieces::make(block, size, masks);
    masks.cr[1 + (size + 63) / 64] = 0;
    masks.hash[1 + LineMasks::kWords] = masks.dash[1 + LineMasks::kWords] = ~std::uint64_t{0};
    // The lines whose CR comes before `limit` are taken: no special byte comes before them, and a
    // byte follows the CR, which tells whether an LF belongs to the line end.
    const std::size_t limit = std::min(special, total - at - 1);
    const std::size_t lastCr = lastSetBefore(masks.cr + 1, limit);
    if (lastCr == kNowhere) break;  // a line longer than a block, or one left to readLine
    const std::size_t taken = block[lastCr + 1] == '\n' ? lastCr + 2 : lastCr + 1;
    BlockWalk<Pieces> lines(block, masks, lastCr);
    std::size_t start, cr, blanks;
    bool entry, download;
    while (lines.next(start, cr, blanks, entry, download)) {
      if (!entry && !download) continue;
      events[scan.events++] =
          LineEvent{static_cast<std::uint32_t>(at + start), static_cast<std::uint16_t>(cr - start),
                    static_cast<std::uint16_t>(blanks | (entry ? LineEvent::kEntry : 0) |
                                               (download ? LineEvent::kDownload : 0))};
      if (scan.events == capacity) {
        scan.taken = at + (block[cr + 1] == '\n' ? cr + 2 : cr + 1);
        scan.more = true;
        scan.lines += bitsBefore(masks.cr + 1, cr + 1);
        return scan;
      }
    }
    at += taken;
    scan.lines += bitsBefore(masks.cr + 1, lastCr + 1);
    if (limit < LineMasks::kBytes) break;  // the block ended early: its last line is left
  }
  scan.taken = at;
  scan.more = cut && at == total;
  return scan;
}

}  // namespace listing
