// The run's one failure rule: any failure ends the run at once, with files closed as they stand.
#include <cstdio>

#include "run/run_sequence.h"
#include "system/break_key.h"
#include "system/failure.h"

namespace run {

int runProgram(sys::Services& services, const std::string& commandTail) {
  using sys::Failure;
  sys::Console& console = services.console;
  try {
    runSequence(services, commandTail);
    services.files.closeAll(true);
    console.finish();
    return 0;
  } catch (const Failure& failure) {
    services.files.closeAll(false);
    sys::clearBreak();
    if (failure.kind() == Failure::Kind::kBreak) {
      sys::discardPendingInput();
      console.writeText("*Break*");
      console.finish();
      return 130;
    }
    // On a terminal the message starts on a fresh row below the cursor, under the progress rows.
    if (console.showsTerminal() && console.screen().column != 1) console.lineEnd();
    console.finish();
    std::fprintf(stderr, "zelvorin: %s\n", failure.message().c_str());
    if (failure.kind() == Failure::Kind::kUsage)
      std::fprintf(stderr, "usage: zelvorin CONFIG-FILE\n");
    std::fflush(stderr);
    return failure.kind() == Failure::Kind::kStopped ? 128 + failure.signal() : 1;
  }
}

}  // namespace run
