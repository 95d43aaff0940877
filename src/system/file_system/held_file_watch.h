// Who hears of the waits for a file that another process holds open (Windows waits for such a
// file to be let go, as a node showing a bulletin to a caller lets go of it within seconds): the
// real file system tells when a wait begins and when it ends, and the run shows it.
#pragma once

#include <string>

namespace sys {

class HeldFileWatcher {
 public:
  virtual ~HeldFileWatcher() = default;
  // The program's thread begins to wait for the file at host path `hostPath`.
  virtual void waitBegins(const std::string& hostPath) = 0;
  // That wait is over, however it ended.
  virtual void waitEnds() = 0;
};

// Makes `watcher` the one that hears of the waits from now on (nullptr for none); it must live
// until it is replaced.
void watchHeldFiles(HeldFileWatcher* watcher);

// The one that hears of the waits, or nullptr.
HeldFileWatcher* heldFileWatcher();

}  // namespace sys
