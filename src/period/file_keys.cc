/*
 * Gives each file key (area, copy, name) a slot through a hash table with open addressing over a
 * list of keys that only grows. A lookup walks the buckets from the place its hash gives and ends
 * at the key or at an empty bucket, which is where an add writes. Slots follow the order of adding
 * and survive a rehash, since only the buckets are rebuilt. Names are held as views, either of the
 * caller's lasting bytes or of blocks kept here that never move.
 */
#include "period/file_keys.h"

#include <algorithm>
#include <cstring>

namespace period {

FileKeys::FileKeys()
    : table_(1024, Bucket{0, 0}), growAt_(static_cast<std::size_t>(1024 * kLoad)), areaNames_{""} {
  areas_.emplace(areaNames_[0], 0);
}

void FileKeys::reserve(std::size_t files) {
  keys_.reserve(files);
  // The extra bucket makes up for rounding: 1000 files give 2001 buckets, whose limit is again
  // 1000 keys.
  auto buckets = static_cast<std::size_t>(static_cast<double>(files) / kLoad) + 1;
  if (buckets > table_.size()) rehash(buckets);
}

std::uint32_t FileKeys::areaNumber(std::string_view name) {
  if (sameBytes(areaNames_[lastArea_], name)) return lastArea_;
  auto at = areas_.find(name);
  if (at == areas_.end()) {
    areaNames_.emplace_back(name);
    // The map's key has to view the deque's own string, as the bytes of `name` may be gone after
    // the call.
    at = areas_.emplace(areaNames_.back(), areaNames_.size() - 1).first;
  }
  lastArea_ = at->second;
  return lastArea_;
}

// The bytes taken 8 at a time (the last 8 overlapping the word before them), each mixed in by a
// multiplication, and the whole finished as MurmurHash3 finishes its 64-bit hash, so that both
// halves (the first bucket and the tag) depend on every byte.
std::uint64_t FileKeys::hashOf(std::uint32_t area, std::uint32_t copy, std::string_view name) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
  std::uint64_t hash = (static_cast<std::uint64_t>(area) << 32 | copy) ^ name.size();
  auto mix = [&](std::uint64_t word) {
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  };
  const char* bytes = name.data();
  std::size_t size = name.size();
  std::uint64_t word = 0;
  if (size >= 8) {
    // A name of 20 bytes is read as bytes 0-7, 8-15 and 12-19, one of 16 bytes as 0-7 and 8-15.
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      std::memcpy(&word, bytes + at, 8);
      mix(word);
    }
    std::memcpy(&word, bytes + size - 8, 8);
  } else {
    for (std::size_t at = 0; at < size; ++at) {
      word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at])) << (8 * at);
    }
  }
  mix(word);
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDULL;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53ULL;
  return hash ^ (hash >> 33);
}

std::size_t FileKeys::bucketOf(std::uint64_t hash, std::uint32_t area, std::uint32_t copy,
                               std::string_view name) const {
  auto tag = static_cast<std::uint32_t>(hash);
  // The walk ends because the table is kept at most half full, so there is an empty bucket to
  // meet.
  for (std::size_t bucket = firstBucket(hash, table_.size());;) {
    const Bucket& entry = table_[bucket];
    if (entry.slot == 0 || (entry.tag == tag && keys_[entry.slot - 1].is(area, copy, name))) {
      return bucket;
    }
    if (++bucket == table_.size()) bucket = 0;
  }
}

std::uint32_t FileKeys::find(std::uint32_t area, std::uint32_t copy, std::string_view name) const {
  // For an empty bucket, 0 - 1 wraps round to UINT32_MAX, which is kNone.
  return table_[bucketOf(hashOf(area, copy, name), area, copy, name)].slot - 1;
}

std::uint32_t FileKeys::findOrAdd(std::uint64_t hash, std::uint32_t area, std::uint32_t copy,
                                  std::string_view name, bool lasting, bool& added) {
  Bucket& entry = table_[bucketOf(hash, area, copy, name)];
  added = entry.slot == 0;
  if (!added) return entry.slot - 1;
  keys_.push_back({area, copy, lasting ? name : keep(name)});
  // The key is already in the list, so size() is its slot + 1. The entry must be written before a
  // rehash replaces the table it refers to.
  entry = {size(), static_cast<std::uint32_t>(hash)};
  if (keys_.size() > growAt_) rehash(table_.size() * 2);
  return size() - 1;
}

std::string_view FileKeys::keep(std::string_view name) {
  constexpr std::size_t kBlock = 1 << 16;
  // The rest of the old block is given up; a name longer than a block gets one of its own size.
  if (name.size() > storeLeft_) {
    std::size_t size = std::max(kBlock, name.size());
    store_.push_back(std::make_unique<char[]>(size));
    storeNext_ = store_.back().get();
    storeLeft_ = size;
  }
  if (!name.empty()) std::memcpy(storeNext_, name.data(), name.size());
  std::string_view kept(storeNext_, name.size());
  storeNext_ += name.size();
  storeLeft_ -= name.size();
  return kept;
}

void FileKeys::rehash(std::size_t buckets) {
  std::vector<Bucket> table(buckets, Bucket{0, 0});
  for (std::uint32_t slot = 0; slot < size(); ++slot) {
    const Key& key = keys_[slot];
    // The hash is worked out anew because a bucket keeps only its lower half, while the place
    // follows from the upper half.
    std::uint64_t hash = hashOf(key.area, key.copy, key.name);
    std::size_t bucket = firstBucket(hash, buckets);
    while (table[bucket].slot != 0) {
      if (++bucket == buckets) bucket = 0;
    }
    table[bucket] = {slot + 1, static_cast<std::uint32_t>(hash)};
  }
  table_.swap(table);
  growAt_ = static_cast<std::size_t>(static_cast<double>(buckets) * kLoad);
}

}  // namespace period
