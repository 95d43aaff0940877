// The break key's host-neutral half: the signal noted, the Failure it becomes and its name. The
// host files (break_key_posix.cc, break_key_win32.cc) hold only how a signal reaches the program
// and how a wait is interrupted.
#include "system/break_key/break_key.h"

#include <string>

#include "system/failure.h"

namespace sys {

std::atomic<int> pendingSignal{0};

void noteSignal(int signal) {
  int none = 0;  // the first one noted stays
  pendingSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}

void clearBreak() { pendingSignal.store(0, std::memory_order_relaxed); }

void throwBreak() {
  int signal = pendingSignal.load(std::memory_order_relaxed);
  if (signal == kInterruptSignal) throw Failure("break", Failure::Kind::kBreak);
  throw Failure(std::string("stopped by ") + signalName(signal), Failure::Kind::kStopped, signal);
}

const char* signalName(int signal) {
  switch (signal) {
    case kInterruptSignal:
      return "SIGINT";
    case kTerminateSignal:
      return "SIGTERM";
    case kHangUpSignal:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

}  // namespace sys
