// What one run makes of the state: each file's count to rank it by (its gain over the period
// asked, or its count itself when none is asked) and the state file that adds this run's
// snapshot. Files come in one at a time, in the board's order, so that a reader can hand each
// on as it reads it; memory grows with the board's files, not with the state's history.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "period/count.h"
#include "period/local_time.h"
#include "period/state_file.h"

namespace period {

// Entries older than the longest period asked, and older than this, are folded into the first
// snapshot.
inline constexpr int kFoldDays = 400;

class PeriodTally {
 public:
  // This run at `now` (local time), asking for the downloads of the last `periodDays` days, or
  // for all-time counts with nothing. The state's bytes must outlive the tally. A state with a
  // snapshot dated after `now` (a clock set back) is a Failure.
  PeriodTally(StateFile state, LocalTime now, std::optional<int> periodDays);

  // True when the state held no snapshot: this run only starts it, and its counts are the
  // all-time ones.
  bool starts() const { return state_.snapshots().empty(); }
  // What to tell the sysop when this run starts the state and a period was asked for.
  std::string startedMessage() const;
  // The warning of a state younger than the period asked (without "warning: "); empty when
  // there is none.
  const std::string& warning() const { return warning_; }

  // One file of the board (`count` 0 or more), in the board's order: gives its count to rank it
  // by. Two files of one name in one area are told apart by their order.
  Count take(std::string_view area, std::string_view name, Count count);

  // The state file's bytes with this run's snapshot (the files whose count changed, those added,
  // and those gone since the last one), the old snapshots folded as far as they may be: pieces
  // to be written one after the other, so that the snapshots kept are not copied. They last as
  // long as the tally and the state's bytes. Once every file was taken.
  std::vector<std::string_view> nextState();
  // The same pieces joined.
  std::string nextStateBytes();
  // The same bytes made in `bytes`, the state's own (those the tally reads, moved in): the kept
  // snapshots stay where they are or move within the string, and the rest is written around them,
  // so that a state of some MB is not copied whole where the string has room for what the run
  // adds. Where it is not the state's own, or lacks the room, the pieces are joined anew. The
  // tally then reads those bytes no more: nothing but starts(), startedMessage() and warning()
  // may be asked of it after.
  std::string nextStateIn(std::string bytes);

 private:
  std::uint32_t slotOf(std::uint32_t area, std::uint32_t copy, std::string_view name);
  void replay(int baseline, int fold);
  void writeFolded(const StateFile::Snapshot& at);

  StateFile state_;
  LocalTime now_;
  std::optional<int> period_;
  int longestPeriod_;
  std::string warning_;
  std::uint32_t stateSlots_;         // the files the state knew, slots 0 to this
  std::vector<Count> latest_;        // per slot: its count in the newest snapshot, or kAbsent
  std::vector<Count> from_;          // per slot: the count its gain counts up from (a period only)
  std::vector<std::uint8_t> taken_;  // per slot: taken by this run
  std::vector<std::uint32_t> occurrences_;  // per slot of a copy 1: files of its key taken
  std::string folded_;             // the first snapshot as folded; empty when nothing folds
  std::size_t keptFrom_ = 0;       // where the snapshots kept as they are begin in the bytes
  std::string head_;               // the state file's first lines
  std::string stamp_;              // this run's snapshot line
  std::string changes_;            // this run's snapshot: the lines of the files taken that changed
  std::string gone_;               // then the lines of the files gone, and the end line
  std::uint32_t changesArea_ = 0;  // the area of the last of those lines
  std::uint32_t next_ = 0;         // the slot after the last file taken
};

// The period that a value of --period names: "week" (7), "month" (30), without regard to case,
// or a number of days from 1 to kLongestPeriodDays; nothing for any other value.
std::optional<int> periodDays(std::string_view value);

}  // namespace period
