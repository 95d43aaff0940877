// The real file system's waits for a file that another process holds, told to the run's
// progress: for as long as it lives, each wait shows on the progress screen until it is over.
#pragma once

#include <string>

#include "progress/progress.h"
#include "system/file_system/file_system.h"
#include "system/file_system/held_file_watch.h"

namespace sys {
class Console;
}

namespace run {

class HeldFileReport final : public sys::HeldFileWatcher {
 public:
  // `console` is the one `progress` draws on; `names` says how the host names files.
  HeldFileReport(sys::Console& console, progress::Progress& progress, sys::HostNames names);
  ~HeldFileReport() override;
  HeldFileReport(const HeldFileReport&) = delete;
  HeldFileReport& operator=(const HeldFileReport&) = delete;

  void waitBegins(const std::string& hostPath) override;
  void waitEnds() override;

 private:
  sys::Console& console_;
  progress::Progress& progress_;
  sys::HostNames names_;
};

}  // namespace run
