// The files a state knows, each by its area, its whole name and its copy number (the second
// file of one name in one area is copy 2), numbered from 0 in the order they were added: the
// slot under which the state keeps what it knows of the file.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace period {

// True when `a` and `b` hold the same bytes: names are short, so they are compared eight bytes
// at a time in line rather than through a call.
inline bool sameBytes(std::string_view a, std::string_view b) {
  std::size_t size = a.size();
  if (size != b.size()) return false;
  if (size < 8) {
    for (std::size_t i = 0; i < size; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  std::uint64_t x;
  std::uint64_t y;
  for (std::size_t at = 0; at + 8 < size; at += 8) {
    std::memcpy(&x, a.data() + at, 8);
    std::memcpy(&y, b.data() + at, 8);
    if (x != y) return false;
  }
  std::memcpy(&x, a.data() + size - 8, 8);
  std::memcpy(&y, b.data() + size - 8, 8);
  return x == y;
}

class FileKeys {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  struct Key {
    std::uint32_t area;
    std::uint32_t copy;
    std::string_view name;

    bool is(std::uint32_t otherArea, std::uint32_t otherCopy, std::string_view otherName) const {
      return area == otherArea && copy == otherCopy && sameBytes(name, otherName);
    }
  };

  FileKeys();

  // Room for `files` files without growing.
  void reserve(std::size_t files);

  // The number of area `name`, added when it is new. Area 0 is the empty name, the area of a
  // board that has none.
  std::uint32_t areaNumber(std::string_view name);
  std::string_view areaName(std::uint32_t area) const { return areaNames_[area]; }

  // The slot of the file, or kNone.
  std::uint32_t find(std::uint32_t area, std::uint32_t copy, std::string_view name) const;
  // The slot of the file, added when it is new; `added` tells which. `name` is copied into the
  // table's own store unless `lasting`, when it must outlive the table.
  std::uint32_t findOrAdd(std::uint32_t area, std::uint32_t copy, std::string_view name,
                          bool lasting, bool& added) {
    return findOrAdd(hashOf(area, copy, name), area, copy, name, lasting, added);
  }
  // The same for a key whose hashOf() is `hash`.
  std::uint32_t findOrAdd(std::uint64_t hash, std::uint32_t area, std::uint32_t copy,
                          std::string_view name, bool lasting, bool& added);

  // What a key's place in the table follows from.
  static std::uint64_t hashOf(std::uint32_t area, std::uint32_t copy, std::string_view name);
  // Asks the processor to fetch the table's part where a key of `hash` is looked for, so that a
  // reader that knows its next keys early finds them there when it looks them up.
  void prefetch(std::uint64_t hash) const {
    __builtin_prefetch(table_.data() + firstBucket(hash, table_.size()));
  }

  const Key& key(std::uint32_t slot) const { return keys_[slot]; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(keys_.size()); }

 private:
  // Open addressing: a bucket holds its slot + 1 (0 when empty) and the lower half of the key's
  // hash, so that most other keys are passed over without reading them.
  struct Bucket {
    std::uint32_t slot;
    std::uint32_t tag;
  };
  // The most keys per bucket before the table grows: at most half full, a probe meets a free
  // bucket within two or three on average.
  static constexpr double kLoad = 0.5;

  // The bucket where a key's probe begins: the upper half of its hash scaled to the table.
  static std::size_t firstBucket(std::uint64_t hash, std::size_t buckets) {
    return static_cast<std::size_t>(((hash >> 32) * buckets) >> 32);
  }
  // The bucket that holds the key, or the empty one where it would go.
  std::size_t bucketOf(std::uint64_t hash, std::uint32_t area, std::uint32_t copy,
                       std::string_view name) const;
  std::string_view keep(std::string_view name);
  void rehash(std::size_t buckets);

  std::vector<Key> keys_;
  std::vector<Bucket> table_;
  std::size_t growAt_;  // the most keys before the table grows
  std::vector<std::unique_ptr<char[]>> store_;
  char* storeNext_ = nullptr;
  std::size_t storeLeft_ = 0;
  std::deque<std::string> areaNames_;  // a deque: a name stays where it is as areas are added
  std::unordered_map<std::string_view, std::uint32_t> areas_;  // views of areaNames_
  std::uint32_t lastArea_ = 0;                                 // the area asked for last
};

}  // namespace period
