// A state file read: what the runs so far recorded of the board's counts. Reading checks the
// whole file and keeps, per file of the board, its count in the first snapshot, and of the later
// snapshots the files each lists, by slot, for a PeriodTally to go through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "period/count.h"
#include "period/file_keys.h"
#include "period/local_time.h"

namespace period {

class StateFile {
 public:
  struct Snapshot {
    LocalTime when;
    std::size_t offset;   // where its line begins in the bytes
    int line;             // its line number
    std::size_t changes;  // where its files begin in changes() (none for the first snapshot)
  };
  // A file that a snapshot after the first lists: its slot of keys() and its count, or kAbsent.
  struct Change {
    std::uint32_t slot;
    Count count;
  };

  // A state that holds nothing yet (no state file): messages call it `shownName`.
  explicit StateFile(std::string shownName) : shownName_(std::move(shownName)) {}

  // The name messages give the state file, in quotes: "TOPDL.STA".
  const std::string& shownName() const { return shownName_; }
  std::string_view bytes() const { return bytes_; }
  int longestPeriod() const { return longestPeriod_; }
  // Oldest first; empty for a state that holds nothing yet.
  const std::vector<Snapshot>& snapshots() const { return snapshots_; }
  // Where the end line begins.
  std::size_t endOffset() const { return endOffset_; }
  // The files that the snapshots after the first list, in the file's order: a snapshot's run
  // from its `changes` to the next one's (the last one's to the end).
  const std::vector<Change>& changes() const { return changes_; }
  // The files named anywhere in the state.
  FileKeys& keys() { return keys_; }
  const FileKeys& keys() const { return keys_; }
  // Per slot of keys(): the count in the first snapshot, kAbsent when it lists none. Handed
  // over: the state holds none after.
  std::vector<Count> takeFirstCounts() { return std::move(first_); }

 private:
  friend StateFile parseState(std::string_view bytes, std::string_view shownName);

  std::string shownName_;
  std::string_view bytes_;
  int longestPeriod_ = 0;
  std::vector<Snapshot> snapshots_;
  std::size_t endOffset_ = 0;
  std::vector<Change> changes_;
  FileKeys keys_;
  std::vector<Count> first_;
};

// Reads the state file whose bytes are `bytes`, which must outlive the result; `shownName`
// names it in messages, in quotes ("TOPDL.STA", sys::quoted), perhaps with its host path after
// it. A file that is not a state file, of a later version, cut short, or holding a line that
// makes no sense is a Failure naming the file and the line.
StateFile parseState(std::string_view bytes, std::string_view shownName);

}  // namespace period
