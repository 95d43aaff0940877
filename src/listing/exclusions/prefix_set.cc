/*
 * Closes off strings in one shared byte buffer and indexes them in a hash table with linear
 * probing, beside a bit filter set from the same hashes. Adding leaves the table untouched, so
 * build() has to follow the last add(); it starts afresh each time. Equal strings share the number
 * of the first.
 */
#include "listing/exclusions/prefix_set.h"

#include <algorithm>

namespace listing {

std::uint32_t PrefixSet::add() {
  auto number = static_cast<std::uint32_t>(entries_.size());
  std::size_t length = bytes_.size() - end_;
  entries_.push_back(
      Entry{static_cast<std::uint32_t>(end_), static_cast<std::uint32_t>(length), number});
  end_ = bytes_.size();
  // Indexed by length itself, hence the one extra: a first string of 3 bytes makes 4 flags.
  if (length >= lengths_.size()) lengths_.resize(length + 1, false);
  lengths_[length] = true;
  if (length > longest_) longest_ = length;
  return number;
}

void PrefixSet::build() {
  // At most half the slots are taken, so that a look-up meets few others.
  std::size_t size = 16;
  while (size < 2 * entries_.size()) size *= 2;
  // 20 entries give 64 slots. The free half also ends the unbounded probing below.
  slots_.assign(size, Slot{0, kNone});
  std::size_t mask = size - 1;
  filter_.assign(std::max<std::size_t>(size / 8, 1), 0);
  filterMask_ = filter_.size() - 1;
  auto hashAt = [&](std::size_t number) {
    const Entry& entry = entries_[number];
    return hashOf(std::string_view(bytes_.data() + entry.offset, entry.length));
  };
  // The slots of the entries to come are fetched ahead, their hashes kept until their turn.
  constexpr std::size_t kAhead = 16;
  std::uint64_t ahead[kAhead];
  for (std::size_t number = 0; number < kAhead && number < entries_.size(); ++number) {
    ahead[number] = hashAt(number);
  }
  for (std::size_t number = 0; number < entries_.size(); ++number) {
    // Read before the hash of entry number + 16 takes the same place: entry 3 frees place 3 for
    // entry 19.
    std::uint64_t hash = ahead[number % kAhead];
    if (number + kAhead < entries_.size()) {
      std::uint64_t later = hashAt(number + kAhead);
      ahead[number % kAhead] = later;
      __builtin_prefetch(&slots_[slotOf(later, mask)], 1);
    }
    Entry& entry = entries_[number];
    std::string_view text(bytes_.data() + entry.offset, entry.length);
    filter_[filterWordOf(hash)] |= filterBitsOf(hash);
    for (std::size_t slot = slotOf(hash, mask);; slot = (slot + 1) & mask) {
      Slot& held = slots_[slot];
      if (held.number == kNone) {
        held = Slot{tagOf(hash), static_cast<std::uint32_t>(number)};
        entry.first = static_cast<std::uint32_t>(number);
        break;
      }
      if (held.tag == tagOf(hash) && equals(entries_[held.number], text)) {
        // A duplicate takes no slot of its own.
        entry.first = held.number;
        break;
      }
    }
  }
}

}  // namespace listing
