#include "run/kept_state.h"

#include <vector>

#include "period/state_file.h"
#include "system/date/clock.h"
#include "system/failure.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"

namespace run {
namespace {

// A state file is a text of some 30 bytes per file of the board: this is more than any board's.
constexpr std::size_t kMostStateBytes = std::size_t{1} << 31;

// The room kept after the state's bytes as read, where the next state is made: more than a
// night's runs add (a line per file whose count changed), so that the state is rarely copied.
constexpr std::size_t kRoomForARun = std::size_t{1} << 20;

}  // namespace

KeptState::KeptState(sys::Files& files, std::string name, std::optional<int> periodDays)
    : name_(std::move(name)),
      resolved_(files.resolveName(name_, sys::NameText::kHost)),
      period_(periodDays) {}

void KeptState::read(sys::Services& services) {
  // As the state's messages name it: "TOPDL.STA", with its host path where that tells more.
  std::string shown = resolved_.shownName;
  if (resolved_.hostPathTellsMore) shown += " (" + resolved_.shownHost + ")";
  period::StateFile state(shown);
  sys::FileStatus status;
  // Where a link leads nowhere yet, the state begins, and is written where the link points.
  // Only a file that is not there starts the state; one that cannot be looked at is read, and
  // the reading says why it fails.
  if (services.files.fileSystem().status(resolved_.hostPath, status) != 0 || status.exists) {
    bytes_ = services.files.readWhole(name_, kStateFileRole, kMostStateBytes, sys::NameText::kHost,
                                      kRoomForARun);
    state = period::parseState(bytes_, shown);
  }
  tally_.emplace(std::move(state), services.clock.now(), period_);
}

void KeptState::write(sys::Services& services) {
  sys::Files& files = services.files;
  files.openForWriting(1, name_, sys::Files::Writing::kReplaceWhole, kStateFileRole,
                       sys::NameText::kHost);
  // Made where the state was read, and handed over as it is.
  files.writeWhole(1, tally_->nextStateIn(std::move(bytes_)));
  files.closeFile(1);
}

}  // namespace run
