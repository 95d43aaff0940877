// Bit masks of the bytes that the line walk looks for in a block of up to 4 KiB: bit i of word
// 1 + w stands for byte 64 w + i of the block. Each processor family fills them its own way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace listing {

struct LineMasks {
  static constexpr std::size_t kWords = 64;
  static constexpr std::size_t kBytes = 64 * kWords;

  // Word 0 of each mask stands for the bytes before the block and stays clear; the word after
  // the last one the bytes fill is for the walk's own use.
  std::uint64_t cr[kWords + 2];    // CR
  std::uint64_t hash[kWords + 2];  // "#"
  std::uint64_t dash[kWords + 2];  // "-"
  // Bit w is set when word 1 + w of the mask has a bit set.
  std::uint64_t hashWords;
  std::uint64_t dashWords;
};

}  // namespace listing
