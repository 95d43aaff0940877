// The state file a run keeps from run to run (--state): read and checked before the screen is
// cleared, once the run holds its folder; every file of the board told to its tally as it is
// read; and written whole with the bulletins, to be put in place together with them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "period/period_tally.h"
#include "system/file_system/file_name.h"
#include "system/services.h"

namespace run {

// How messages name the state file.
inline constexpr std::string_view kStateFileRole = "state file";

class KeptState {
 public:
  // The state file `name` (as the sysop gave it, host text), for a run that ranks the downloads
  // of `periodDays` days, or all-time counts with none. A name that breaks the rules is a
  // Failure.
  KeptState(sys::Files& files, std::string name, std::optional<int> periodDays);

  const std::string& name() const { return name_; }
  const sys::ResolvedName& resolved() const { return resolved_; }

  // Reads the state file (a state not started yet where there is none) for a run at the clock's
  // time now. A state file that cannot be read, is not one, or holds a snapshot after that time,
  // is a Failure that names it (and the line).
  void read(sys::Services& services);

  // After read(): what takes the board's files.
  period::PeriodTally& tally() { return *tally_; }
  // After read(): true when a period is asked and the state begins with this run, which then
  // writes no bulletin.
  bool onlyStarts() const { return period_.has_value() && tally_->starts(); }
  // After read(): the warning of a state younger than the period asked, or empty.
  const std::string& warning() const { return tally_->warning(); }
  // After read(): what the run that only starts the state says.
  std::string startedMessage() const { return tally_->startedMessage(); }

  // Once every file of the board was taken: the state with this run's snapshot, written whole,
  // for the output set to put in place with the bulletins. Once only: the new state is made in
  // the bytes the tally read.
  void write(sys::Services& services);

 private:
  std::string name_;
  sys::ResolvedName resolved_;
  std::optional<int> period_;
  std::string bytes_;  // the state file as read, which the tally reads from
  std::optional<period::PeriodTally> tally_;
};

}  // namespace run
