/*
 * Picks out, as records arrive, the few that could still reach a top place, and later works out
 * which of them did. An added record may join up to three overlapping groups, or none. Afterwards
 * the groups are merged in board order and sorted by the ranking's own code, with numbers standing
 * in for names, so that each place leads back to its record. Every record has to be added, in
 * order, before places are asked for.
 */
#include "rank/ranked_areas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "progress/progress.h"
#include "rank/thinning.h"
#include "text/number_form.h"
#include "text/parse_number.h"
#include "text/record_line.h"

namespace rank {
namespace {

constexpr auto kPlaces = static_cast<std::size_t>(kTopCount);
constexpr auto kBest = static_cast<std::size_t>(kThinLimit);
// Past this many, the leading records are pruned; past the second, they are given up (a board
// of fractional counts rising in small steps could keep adding them).
constexpr std::size_t kPruneLeading = 4 * kPlaces;
constexpr std::size_t kMostLeading = 100000;

// The ranking's sort, run again, reports nothing.
class Unseen final : public progress::Progress {
 public:
  void clearingWorkFiles() override {}
  void readingBoard() override {}
  void filesFound(float) override {}
  void thinningPass() override {}
  void copyStarts() override {}
  void sortProgress(float) override {}
  void waitingForHeldFile(std::string_view) override {}
  void heldFileWaitOver() override {}
};

}  // namespace

void RankedAreas::add(std::string_view name, float count, std::string_view area) {
  // Dropped records are numbered too, so that the total can be compared with the ranked count
  // later.
  const std::uint64_t index = records_++;
  const float stored = text::numberReadBack(count);
  // Of two equal counts the earlier comes first: a record comes after every one held.
  auto before = [](const Kept& a, const Kept& b) {
    return a.count > b.count || (a.count == b.count && a.index < b.index);
  };
  const bool first = index < kPlaces;
  // The front is the last of those held, and a newcomer comes after its equals, so only a strictly
  // larger count gets in.
  const bool best = best_.size() < kBest || stored > best_.front().count;
  const bool leading = largest_.size() < kPlaces || stored > largest_.front();
  if (!first && !best && !leading) return;

  Kept kept{index, stored, std::string(name), std::string(area)};
  if (leading) {
    if (largest_.size() == kPlaces) {
      std::pop_heap(largest_.begin(), largest_.end(), std::greater<float>());
      largest_.back() = stored;
    } else {
      largest_.push_back(stored);
    }
    std::push_heap(largest_.begin(), largest_.end(), std::greater<float>());
    if (leading_.size() < kMostLeading) {
      leading_.push_back(kept);
    } else {
      leadingLost_ = true;
    }
    // Thresholds rise by one, so a count 1 or more below the 30th largest cannot outlast the final
    // pass: with a least of 50, 49 goes and 49.5 stays. The sum is taken in double because adding
    // 1 to a large float may change nothing.
    if (leading_.size() >= kPruneLeading && largest_.size() == kPlaces) {
      const double least = largest_.front();
      std::erase_if(leading_,
                    [least](const Kept& k) { return !(static_cast<double>(k.count) + 1 > least); });
    }
  }
  if (best) {
    if (best_.size() == kBest) {
      std::pop_heap(best_.begin(), best_.end(), before);
      best_.back() = kept;
    } else {
      best_.push_back(kept);
    }
    std::push_heap(best_.begin(), best_.end(), before);
  }
  // Moved from last, since the groups above take copies.
  if (first) first_.push_back(std::move(kept));
}

std::vector<std::optional<std::string>> RankedAreas::placeAreas(const RankTable& table,
                                                                float threshold) const {
  const double ranked = table.rankedCount;
  const auto places = static_cast<std::size_t>(std::min<double>(ranked, kTopCount));
  std::vector<std::optional<std::string>> areas(places);
  if (places == 0) return areas;
  // The records the ranking had: every record, or those the thinning's last pass kept.
  const bool all = ranked == static_cast<double>(records_);
  // Keyed by index, so a record held in several groups counts once and the walk follows the
  // board's order.
  std::map<std::uint64_t, const Kept*> set;
  for (const std::vector<Kept>* held : {&first_, &best_, &leading_}) {
    for (const Kept& k : *held) {
      if (all || k.count >= threshold) set.emplace(k.index, &k);
    }
  }
  if (!all && ranked > kThinLimit && leadingLost_) return areas;

  // The ranking again, each record named by its number among those kept.
  std::vector<const Kept*> numbered;
  RankTable again;
  // The same count makes the sort take the same branch: all places up to 200 records, 30 steps
  // beyond.
  again.rankedCount = table.rankedCount;
  auto enter = [&](RankEntry& entry, const Kept& k) {
    // The sort swaps name and count together, so the number shows where its record went.
    entry.name.assign(std::to_string(numbered.size()));
    entry.count = k.count;
    numbered.push_back(&k);
  };
  if (ranked <= kThinLimit) {
    // Some ranked record is not held, so no place could be relied on.
    if (static_cast<double>(set.size()) < ranked) return areas;
    again.entries.resize(std::max<std::size_t>(kPlaces, set.size()) + 1);
    std::size_t at = 1;
    for (const auto& [index, k] : set) {
      if (at > static_cast<std::size_t>(ranked)) break;
      enter(again.entries[at++], *k);
    }
  } else {
    // The first 30 in the file's order, then the 30 that come first of the others.
    std::vector<const Kept*> rest;
    std::size_t at = 1;
    for (const auto& [index, k] : set) {
      if (at <= kPlaces) {
        enter(again.entries[at++], *k);
      } else {
        rest.push_back(k);
      }
    }
    if (at <= kPlaces) return areas;
    std::sort(rest.begin(), rest.end(), [](const Kept* a, const Kept* b) {
      return a->count > b->count || (a->count == b->count && a->index < b->index);
    });
    rest.resize(std::min(rest.size(), kPlaces));
    for (const Kept* k : rest) {
      // Board numbers serve as positions because the sort only compares them, and thinning keeps
      // the order.
      RankTable::Later later{static_cast<double>(k->index), {}};
      enter(later.entry, *k);
      again.later.push_back(later);
    }
  }
  Unseen unseen;
  sortRankTable(unseen, again);

  for (std::size_t place = 1; place <= places; ++place) {
    std::string_view token = again.entries[place].name.text();
    std::size_t number = 0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), number);
    if (error != std::errc() || end == token.data() || number >= numbered.size()) continue;
    const Kept& k = *numbered[number];
    const RankEntry& entry = table.entries[place];
    // Both names are compared in the cell's form, so the cell's width affects them alike; a
    // mismatch leaves the place without an area.
    if (decltype(entry.name)(k.name) != entry.name || k.count != entry.count) continue;
    if (!k.area.empty()) areas[place - 1] = k.area;
  }
  return areas;
}

}  // namespace rank
