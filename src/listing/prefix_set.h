// A set of byte strings that a name is looked up in by its beginnings: which of them is a prefix
// of the name. The plain lines of a pattern file (NOTOPS.CTL) are held so, however many there are,
// and each name is looked up once per length the set holds, not once per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace listing {

class PrefixSet {
 public:
  // Adds `text` (not empty), unless it is there already; gives its number in the set (0, 1, ...
  // in the order first added).
  std::uint32_t add(std::string_view text);

  std::size_t size() const { return entries_.size(); }

  // Calls `found(number)` for each string of the set that `name` begins with, shortest first.
  template <typename Found>
  void prefixesOf(std::string_view name, Found found) const {
    if (entries_.empty()) return;
    std::size_t most = name.size() < longest_ ? name.size() : longest_;
    std::uint64_t hash = kHashStart;
    for (std::size_t length = 1; length <= most; ++length) {
      hash = step(hash, name[length - 1]);
      if (!lengths_[length]) continue;
      std::uint32_t number = find(hash, name.substr(0, length));
      if (number != kNone) found(number);
    }
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  // FNV-1a, taken a byte at a time so that every prefix's hash comes on the way.
  static constexpr std::uint64_t kHashStart = 0xCBF29CE484222325ull;
  static std::uint64_t step(std::uint64_t hash, char c) {
    return (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  }

  struct Entry {
    std::uint64_t hash;
    std::uint32_t offset;  // in bytes_
    std::uint32_t length;
  };

  // The slot where the string `text` of hash `hash` is, or the empty one where it would go.
  std::size_t slotOf(std::uint64_t hash, std::string_view text) const;
  std::uint32_t find(std::uint64_t hash, std::string_view text) const;
  void grow();

  std::string bytes_;                 // the strings, one after another
  std::vector<Entry> entries_;        // by number
  std::vector<std::uint32_t> slots_;  // open addressing: an entry's number, or kNone
  std::vector<bool> lengths_;         // lengths_[n]: a string of n bytes is in the set
  std::size_t longest_ = 0;
};

}  // namespace listing
