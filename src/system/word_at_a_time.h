// Looking at eight bytes at a time where the machine's words are little-endian: the first byte of
// a run that passes a test, found without a branch per byte. Each search ends byte by byte, so it
// gives what looking at every byte gives, on any machine.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sys {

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

// High bits set in the bytes of `word` that are zero, exactly.
inline std::uint64_t zeroBytes(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = kOnes * 0x7F;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// The first byte in [from, end) that is neither in [low, high] (ASCII, low above 0) nor `a` nor
// `b`, or `end`.
template <unsigned char low, unsigned char high>
inline const char* firstOutside(const char* from, const char* end, char a, char b) {
  static_assert(0 < low && low <= high && high < 0x80);
  auto inside = [&](unsigned char c) { return (c >= low && c <= high) || c == a || c == b; };
  const char* p = from;
  if constexpr (kWordAtATime) {
    constexpr std::uint64_t kLow7 = kOnes * 0x7F;
    for (; end - p >= 8; p += 8) {
      std::uint64_t word = loadWord(p);
      std::uint64_t low7 = word & kLow7;
      // Per byte, without carries between bytes: the high bit of low7 + (0x80 - n) is set where
      // the byte's low seven bits are n or more.
      std::uint64_t atLeastLow = low7 + kOnes * (0x80 - low);
      std::uint64_t aboveHigh = low7 + kOnes * (0x80 - high - 1);
      std::uint64_t in = (atLeastLow & ~aboveHigh & ~word & kHighBits) |
                         zeroBytes(word ^ (static_cast<unsigned char>(a) * kOnes)) |
                         zeroBytes(word ^ (static_cast<unsigned char>(b) * kOnes));
      std::uint64_t out = ~in & kHighBits;
      if (out != 0) return p + static_cast<std::size_t>(std::countr_zero(out)) / 8;
    }
  }
  while (p < end && inside(static_cast<unsigned char>(*p))) ++p;
  return p;
}

}  // namespace sys
