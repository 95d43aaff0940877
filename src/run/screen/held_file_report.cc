#include "run/screen/held_file_report.h"

#include "system/console/console.h"
#include "system/cp437.h"
#include "system/file_system/file_name.h"

namespace run {
namespace {

// The program's thread draws on the console itself while it waits: its wait is paused meanwhile,
// so that the console's watch does not show the screen half drawn.
class WaitPaused {
 public:
  explicit WaitPaused(sys::Console& console) : console_(console), paused_(console.inWait()) {
    if (paused_) console_.endWait();
  }
  ~WaitPaused() {
    if (paused_) console_.beginWait();
  }
  WaitPaused(const WaitPaused&) = delete;
  WaitPaused& operator=(const WaitPaused&) = delete;

 private:
  sys::Console& console_;
  bool paused_;
};

}  // namespace

HeldFileReport::HeldFileReport(sys::Console& console, progress::Progress& progress,
                               sys::HostNames names)
    : console_(console), progress_(progress), names_(names) {
  sys::watchHeldFiles(this);
}

HeldFileReport::~HeldFileReport() { sys::watchHeldFiles(nullptr); }

void HeldFileReport::waitBegins(const std::string& hostPath) {
  std::string name = sys::lastPartOf(hostPath);
  // The screen's cells are code page 437.
  if (names_.utf8Paths) name = sys::utf8ToCp437(name);
  WaitPaused paused(console_);
  progress_.waitingForHeldFile(name);
}

void HeldFileReport::waitEnds() {
  WaitPaused paused(console_);
  progress_.heldFileWaitOver();
}

}  // namespace run
