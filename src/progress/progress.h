// What a run reports of its progress while it works, as events, the way a build reports through
// its status: the phases that do the work tell what they are doing, and one owner (the run's
// progress screen) decides how it is shown. Nothing that reports here draws on the screen itself.
#pragma once

#include <string_view>

namespace progress {

class Progress {
 public:
  virtual ~Progress() = default;

  // The work files of the run before are being cleared.
  virtual void clearingWorkFiles() = 0;
  // The board's counts are being read.
  virtual void readingBoard() = 0;
  // `files` files of the board found so far (a whole number, growing while the board is read).
  virtual void filesFound(float files) = 0;
  // A thinning pass begins.
  virtual void thinningPass() = 0;
  // The command that copies what a pass kept over the record set is about to run: what it reports
  // follows from here.
  virtual void copyStarts() = 0;
  // The ranking's sort has done `percent` percent of its steps.
  virtual void sortProgress(float percent) = 0;
  // The run waits for the file `name` (its last part, in code page 437), which another process
  // holds open; and that wait is over. Nothing that tells these may be stopped by the break key.
  virtual void waitingForHeldFile(std::string_view name) = 0;
  virtual void heldFileWaitOver() = 0;
};

}  // namespace progress
