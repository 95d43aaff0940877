// A set of byte strings that a name is looked up in by its beginnings: which of them is a prefix
// of the name. The plain lines of a pattern file (NOTOPS.CTL) are held so, however many there are,
// and each name is looked up once per length the set holds, not once per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace listing {

class PrefixSet {
 public:
  // The bytes of the next string, to be appended to by the caller and then taken with add() or
  // dropped with drop().
  std::string& pending() { return bytes_; }
  // Takes the bytes appended to pending() since the last add() or drop() as a string of the set
  // (not empty); gives its number, counting from 0 in the order added. The strings of a set take
  // at most kMostBytes bytes in all.
  std::uint32_t add();
  static constexpr std::size_t kMostBytes = 0xFFFFFFFF;
  // Drops the bytes appended to pending() since the last add() or drop().
  void drop() { bytes_.resize(end_); }

  std::size_t size() const { return entries_.size(); }

  // Makes the strings added so far ready to be looked up. A string added more than once is then
  // known by the number it was first added under: first(number).
  void build();
  std::uint32_t first(std::uint32_t number) const { return entries_[number].first; }

  // After build(): calls `found(number)` for each string of the set that `name` begins with (by
  // its first number), shortest first.
  template <typename Found>
  void prefixesOf(std::string_view name, Found found) const {
    if (slots_.empty()) return;
    std::size_t most = name.size() < longest_ ? name.size() : longest_;
    for (std::size_t length = 1; length <= most; ++length) {
      if (!lengths_[length]) continue;
      std::string_view prefix = name.substr(0, length);
      std::uint64_t hash = hashOf(prefix);
      // Most prefixes are none of the set's: a word of the filter, two of whose bits each string
      // of the set has set, says so.
      std::uint64_t bits = filterBitsOf(hash);
      if ((filter_[filterWordOf(hash)] & bits) != bits) continue;
      std::size_t mask = slots_.size() - 1;
      for (std::size_t slot = slotOf(hash, mask);; slot = (slot + 1) & mask) {
        const Slot& held = slots_[slot];
        if (held.number == kNone) break;
        if (held.tag == tagOf(hash) && equals(entries_[held.number], prefix)) {
          found(held.number);
          break;
        }
      }
    }
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  struct Entry {
    std::uint32_t offset;  // in bytes_
    std::uint32_t length;
    std::uint32_t first;  // the number of the first equal string, once built
  };
  // A slot of the table: the number of an entry, and bits of its hash that most look-ups of
  // another string tell apart without reading the entry.
  struct Slot {
    std::uint32_t tag;
    std::uint32_t number;
  };

  // A hash of `text` taken eight bytes at a time.
  static std::uint64_t hashOf(std::string_view text) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
      hash ^= hash >> 32;
    }
    if (i < text.size()) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + i, text.size() - i);
      hash = (hash ^ word) * 0xC4CEB9FE1A85EC53ull;
    }
    return hash ^ (hash >> 29);
  }
  static std::size_t slotOf(std::uint64_t hash, std::size_t mask) {
    return static_cast<std::size_t>(hash) & mask;
  }
  static std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
  std::size_t filterWordOf(std::uint64_t hash) const {
    return static_cast<std::size_t>(hash >> 20) & filterMask_;
  }
  static std::uint64_t filterBitsOf(std::uint64_t hash) {
    return (std::uint64_t{1} << ((hash >> 52) & 63)) | (std::uint64_t{1} << ((hash >> 58) & 63));
  }
  bool equals(const Entry& entry, std::string_view text) const {
    return entry.length == text.size() &&
           std::memcmp(bytes_.data() + entry.offset, text.data(), text.size()) == 0;
  }

  std::string bytes_;           // the strings, one after another
  std::size_t end_ = 0;         // the end of the last string added
  std::vector<Entry> entries_;  // by number
  std::vector<Slot> slots_;     // open addressing over the first of each set of equal strings
  std::vector<std::uint64_t> filter_;  // two bits of a word for each string: 16 bits a string
  std::size_t filterMask_ = 0;         // the words, less one
  std::vector<bool> lengths_;          // lengths_[n]: a string of n bytes is in the set
  std::size_t longest_ = 0;
};

}  // namespace listing
