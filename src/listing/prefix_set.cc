/*
 * Adding a string hashes it, probes the slot table and, if it is new, appends its bytes and an
 * entry. Slots hold entry numbers, so growth rebuilds only the table and numbers stay valid.
 * Look-ups share the same probe.
 */
#include "listing/prefix_set.h"

#include <cstring>

namespace listing {
namespace {

// The slot a hash starts at in a table of `mask` + 1 slots: FNV's low bits mixed with its high.
std::size_t firstSlot(std::uint64_t hash, std::size_t mask) {
  return static_cast<std::size_t>((hash ^ (hash >> 29)) * 0x9E3779B97F4A7C15ull >> 32) & mask;
}

}  // namespace

std::size_t PrefixSet::slotOf(std::uint64_t hash, std::string_view text) const {
  std::size_t mask = slots_.size() - 1;
  // Ends only because add() keeps at least half the slots empty; the table must not be empty here,
  // or `mask` would wrap.
  for (std::size_t slot = firstSlot(hash, mask);; slot = (slot + 1) & mask) {
    std::uint32_t number = slots_[slot];
    if (number == kNone) return slot;
    const Entry& entry = entries_[number];
    if (entry.hash == hash && entry.length == text.size() &&
        std::memcmp(bytes_.data() + entry.offset, text.data(), text.size()) == 0) {
      return slot;
    }
  }
}

std::uint32_t PrefixSet::find(std::uint64_t hash, std::string_view text) const {
  return slots_[slotOf(hash, text)];
}

void PrefixSet::grow() {
  // 64 slots serve 32 strings; the 33rd (2 * 33 > 64) brings 128.
  std::vector<std::uint32_t> slots(slots_.empty() ? 64 : slots_.size() * 2, kNone);
  slots_.swap(slots);
  std::size_t mask = slots_.size() - 1;
  // Entries are distinct, so the stored hash places them without comparing text.
  for (std::uint32_t number = 0; number < entries_.size(); ++number) {
    std::size_t slot = firstSlot(entries_[number].hash, mask);
    while (slots_[slot] != kNone) slot = (slot + 1) & mask;
    slots_[slot] = number;
  }
}

std::uint32_t PrefixSet::add(std::string_view text) {
  // At most half the slots are taken, so that a look-up meets few others.
  if (2 * (entries_.size() + 1) > slots_.size()) grow();
  // Must hash as prefixesOf() does, or look-ups miss.
  std::uint64_t hash = kHashStart;
  for (char c : text) hash = step(hash, c);
  std::size_t slot = slotOf(hash, text);
  if (slots_[slot] != kNone) return slots_[slot];
  auto number = static_cast<std::uint32_t>(entries_.size());
  // The offset is taken before the append, so it marks the text's start.
  entries_.push_back(Entry{hash, static_cast<std::uint32_t>(bytes_.size()),
                           static_cast<std::uint32_t>(text.size())});
  bytes_.append(text);
  slots_[slot] = number;
  // Keeps lengths_ indexable up to longest_, as prefixesOf() needs.
  if (text.size() >= lengths_.size()) lengths_.resize(text.size() + 1, false);
  lengths_[text.size()] = true;
  if (text.size() > longest_) longest_ = text.size();
  return number;
}

}  // namespace listing
