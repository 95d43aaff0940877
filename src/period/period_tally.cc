/*
 * Replays the state's snapshots, each a list of changes to the one before, to learn every file's
 * newest count and the count its gain starts from. The constructor picks the baseline and the
 * snapshot to fold up to, and replay() does the walk. The board's files then go through take(),
 * which returns the count to rank by and notes what changed. After the last of them, nextState()
 * adds the files gone and gives the new state in pieces. The vectors indexed by slot grow together
 * with the key table, in slotOf().
 */
#include "period/period_tally.h"

#include <algorithm>
#include <cstring>

#include "period/state_lines.h"
#include "system/ascii_case.h"
#include "system/failure.h"

namespace period {

// state_ is initialised first, and the members after it read from it, so their order of
// declaration matters.
PeriodTally::PeriodTally(StateFile state, LocalTime now, std::optional<int> periodDays)
    : state_(std::move(state)),
      now_(now),
      period_(periodDays),
      longestPeriod_(std::max(state_.longestPeriod(), periodDays.value_or(0))),
      stateSlots_(state_.keys().size()),
      latest_(state_.takeFirstCounts()),
      taken_(stateSlots_, 0),
      occurrences_(stateSlots_, 0) {
  const std::vector<StateFile::Snapshot>& snapshots = state_.snapshots();
  if (snapshots.empty()) return;
  if (minuteNumber(snapshots.back().when) > minuteNumber(now)) {
    sys::fail("the state file " + state_.shownName() + " holds a snapshot of " +
              timeText(snapshots.back().when) + ", after this run's time");
  }
  int today = dayNumber(now);
  // The index of the last snapshot dated `day` or earlier, or -1. Stopping at the first later one
  // is enough because parseState refuses snapshots out of order.
  auto lastDatedBy = [&](int day) {
    int last = -1;
    for (std::size_t i = 0; i < snapshots.size() && dayNumber(snapshots[i].when) <= day; ++i) {
      last = static_cast<int>(i);
    }
    return last;
  };
  int baseline = -1;
  if (period_) {
    // With a period of 7 on day 100, the baseline is the last snapshot of day 93 or before. When
    // the oldest is of day 97, that one serves instead and the warning speaks of 3 days.
    baseline = lastDatedBy(today - *period_);
    if (baseline < 0) {
      baseline = 0;
      int days = today - dayNumber(snapshots.front().when);
      std::string back = std::to_string(days) + (days == 1 ? " day" : " days");
      warning_ = "the state file goes back " + back + ", not " + std::to_string(*period_) +
                 "; this top covers " +
                 (days == 1   ? std::string("that day")
                  : days == 0 ? "today since " + timeText(snapshots.front().when).substr(11)
                              : "those " + back);
    }
  }
  // Folding stops at a snapshot at least as old as the longest period asked, so a later run with
  // such a period still finds its baseline.
  replay(baseline, lastDatedBy(today - std::max(longestPeriod_, kFoldDays)));
}

// Goes through the files that the snapshots after the first list, for each file's count in the
// newest one, the count its gain counts up from, and the folded first snapshot. A gain counts up
// from the file's count at the baseline (0 when it was not on the board), and from any lower count
// it had since: a count that fell, or a file gone.
void PeriodTally::replay(int baseline, int fold) {
  const std::vector<StateFile::Snapshot>& snapshots = state_.snapshots();
  auto startFrom = [&] {
    from_.resize(latest_.size());
    for (std::size_t slot = 0; slot < latest_.size(); ++slot) {
      from_[slot] = std::max<Count>(latest_[slot], 0);
    }
  };
  // The loop begins at snapshot 1, so a baseline of 0 has to be taken from the first counts before
  // it.
  if (baseline == 0) startFrom();
  const std::vector<StateFile::Change>& changes = state_.changes();
  for (std::size_t s = 1; s < snapshots.size(); ++s) {
    std::size_t end = s + 1 < snapshots.size() ? snapshots[s + 1].changes : changes.size();
    bool counting = baseline >= 0 && static_cast<int>(s) > baseline;
    for (std::size_t i = snapshots[s].changes; i < end; ++i) {
      auto [slot, count] = changes[i];
      latest_[slot] = count;
      // A file with 10 at the baseline, then 3, then 8, counts from 3: taken with 9, it has gained
      // 6. A file gone counts as 0.
      if (counting) from_[slot] = std::min<Count>(from_[slot], std::max<Count>(count, 0));
    }
    // Both steps need latest_ as it stands once all changes of snapshot `s` are in, and before
    // those of the next.
    if (static_cast<int>(s) == baseline) startFrom();
    if (static_cast<int>(s) == fold) writeFolded(snapshots[s]);
  }
  if (fold >= 1) {
    keptFrom_ = fold + 1 < static_cast<int>(snapshots.size()) ? snapshots[fold + 1].offset
                                                              : state_.endOffset();
  } else {
    // Even with nothing folded, the lines before the first snapshot are left out, because
    // nextState() writes them anew.
    keptFrom_ = snapshots.front().offset;
  }
}

void PeriodTally::writeFolded(const StateFile::Snapshot& at) {
  appendSnapshotLine(folded_, at.when);
  // The reader goes back to area 0 at each snapshot line, so files of area 0 that come first need
  // no area line.
  std::uint32_t area = 0;
  const FileKeys& keys = state_.keys();
  for (std::uint32_t slot = 0; slot < stateSlots_; ++slot) {
    if (latest_[slot] == kAbsent) continue;
    const FileKeys::Key& key = keys.key(slot);
    if (key.area != area) {
      area = key.area;
      appendAreaLine(folded_, keys.areaName(area));
    }
    appendFileLine(folded_, key.name, static_cast<int>(key.copy), latest_[slot]);
  }
}

std::string PeriodTally::startedMessage() const {
  return "started the state file " + state_.shownName() +
         "; the top of the period begins with the next run";
}

std::uint32_t PeriodTally::slotOf(std::uint32_t area, std::uint32_t copy, std::string_view name) {
  bool added = false;
  std::uint32_t slot = state_.keys().findOrAdd(area, copy, name, false, added);
  if (added) {
    // kAbsent differs from any real count, so take() lists the new file as a change; a start of 0
    // makes its whole count a gain.
    latest_.push_back(kAbsent);
    if (period_ && !starts()) from_.push_back(0);
    taken_.push_back(0);
    occurrences_.push_back(0);
  }
  return slot;
}

Count PeriodTally::take(std::string_view area, std::string_view name, Count count) {
  std::uint32_t areaNumber = state_.keys().areaNumber(area);
  // A board lists its files in the order of the last run, so the file after the last one taken
  // is most often the next one: its key is then compared, not looked up.
  std::uint32_t slot = next_ < stateSlots_ && state_.keys().key(next_).is(areaNumber, 1, name)
                           ? next_
                           : slotOf(areaNumber, 1, name);
  // Occurrences are counted on the slot of copy 1, so the third file of a name finds 3 there and
  // moves on to the slot of copy 3.
  std::uint32_t copy = ++occurrences_[slot];
  if (copy > 1) slot = slotOf(areaNumber, copy, name);
  next_ = slot + 1;
  taken_[slot] = 1;
  // Only differences are written; a file with an unchanged count is known from the earlier
  // snapshots.
  if (count != latest_[slot]) {
    if (areaNumber != changesArea_) {
      changesArea_ = areaNumber;
      appendAreaLine(changes_, area);
    }
    appendFileLine(changes_, name, static_cast<int>(copy), count);
  }
  if (!period_ || starts()) return count;
  // The smaller of the two keeps the gain from going below 0: a start of 10 and a count of 4 give
  // 4 - 4 = 0.
  return count - std::min(from_[slot], count);
}

std::vector<std::string_view> PeriodTally::nextState() {
  head_.clear();
  appendVersionLine(head_);
  appendLongestPeriodLine(head_, longestPeriod_);
  std::string_view kept;
  if (!starts()) kept = state_.bytes().substr(keptFrom_, state_.endOffset() - keptFrom_);
  stamp_.clear();
  appendSnapshotLine(stamp_, now_);
  gone_.clear();
  // These lines follow those of changes_ in the file, so the area in force is the one that take()
  // wrote last.
  std::uint32_t area = changesArea_;
  const FileKeys& keys = state_.keys();
  // Slots from stateSlots_ on were added by take() itself, so none of them can be gone.
  for (std::uint32_t slot = 0; slot < stateSlots_; ++slot) {
    if (taken_[slot] || latest_[slot] == kAbsent) continue;
    const FileKeys::Key& key = keys.key(slot);
    if (key.area != area) {
      area = key.area;
      appendAreaLine(gone_, keys.areaName(area));
    }
    appendFileLine(gone_, key.name, static_cast<int>(key.copy), kAbsent);
  }
  appendEndLine(gone_);
  // This is the order the reader requires, and nextStateIn() relies on the kept snapshots being
  // the third piece.
  return {head_, folded_, kept, stamp_, changes_, gone_};
}

namespace {

std::string joined(const std::vector<std::string_view>& parts) {
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string bytes;
  bytes.reserve(size);
  for (std::string_view part : parts) bytes += part;
  return bytes;
}

}  // namespace

std::string PeriodTally::nextStateBytes() { return joined(nextState()); }

std::string PeriodTally::nextStateIn(std::string bytes) {
  // The pieces must be made before any byte moves, since the names of files gone may be views of
  // these very bytes.
  std::vector<std::string_view> parts = nextState();
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string_view kept = parts[2];
  std::size_t before = parts[0].size() + parts[1].size();
  // Equal addresses show that `bytes` is the string the tally reads. Enough capacity means that no
  // resize or append below reallocates it.
  if (kept.empty() || kept.data() != bytes.data() + keptFrom_ || size > bytes.capacity()) {
    return joined(parts);
  }
  // The kept snapshots go to their new place first, then the lines before them are written over
  // what was there, then those after them follow.
  bytes.resize(std::max(bytes.size(), before + kept.size()));
  // The old and new places may overlap, hence memmove: with 1040 bytes before them, snapshots kept
  // from offset 1100 move down by 60.
  std::memmove(bytes.data() + before, bytes.data() + keptFrom_, kept.size());
  std::memcpy(bytes.data(), parts[0].data(), parts[0].size());
  if (!parts[1].empty())
    std::memcpy(bytes.data() + parts[0].size(), parts[1].data(), parts[1].size());
  // Cuts off what remains of the old end, so that this run's snapshot follows the kept ones
  // directly.
  bytes.resize(before + kept.size());
  for (std::size_t i = 3; i < parts.size(); ++i) bytes += parts[i];
  return bytes;
}

std::optional<int> periodDays(std::string_view value) {
  if (sys::equalIgnoringCase(value, "week")) return 7;
  if (sys::equalIgnoringCase(value, "month")) return 30;
  int days = 0;
  // The upper limit is handed to readWhole; a value of 0 is turned down here.
  if (readWhole(value, kLongestPeriodDays, days) != WholeNumber::kFine || days < 1) {
    return std::nullopt;
  }
  return days;
}

}  // namespace period
