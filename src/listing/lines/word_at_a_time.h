// Looking at eight bytes at a time where the machine's words are little-endian: the first byte of
// a run that passes a test, found without a branch per byte. Each search ends byte by byte, so it
// gives what looking at every byte gives, on any machine.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace listing {

inline constexpr bool kWordAtATime = std::endian::native == std::endian::little;
inline constexpr std::uint64_t kOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// The eight bytes at `p` as one word.
inline std::uint64_t loadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The first byte in [from, end) below `limit` (at most 0x80), or `end`.
inline const char* firstBelow(const char* from, const char* end, unsigned char limit) {
  const char* p = from;
  if constexpr (kWordAtATime) {
    for (; end - p >= 8; p += 8) {
      std::uint64_t word = loadWord(p);
      // Exact for the lowest byte below `limit`, the first in memory; the flags above it may be
      // borrows, which is why only that one counts.
      std::uint64_t flags = (word - limit * kOnes) & ~word & kHighBits;
      if (flags != 0) return p + static_cast<std::size_t>(std::countr_zero(flags)) / 8;
    }
  }
  for (; p < end; ++p) {
    if (static_cast<unsigned char>(*p) < limit) return p;
  }
  return end;
}

// The first byte in [from, end) other than `byte`, or `end`.
inline const char* firstOtherThan(const char* from, const char* end, char byte) {
  const char* p = from;
  if constexpr (kWordAtATime) {
    for (; end - p >= 8; p += 8) {
      std::uint64_t other = loadWord(p) ^ (static_cast<unsigned char>(byte) * kOnes);
      if (other != 0) return p + static_cast<std::size_t>(std::countr_zero(other)) / 8;
    }
  }
  while (p < end && *p == byte) ++p;
  return p;
}

}  // namespace listing
