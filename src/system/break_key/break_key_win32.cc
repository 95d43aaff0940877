#include <windows.h>

#include <csignal>

#include "system/break_key/break_key.h"
#include "system/failure.h"

namespace sys {

std::atomic<int> pendingSignal{0};

namespace {

// The signal numbers the program's failures carry, as on POSIX: a closed console window, a
// logoff or a shutdown stop the run as SIGTERM does.
constexpr int kInterrupt = 2;
constexpr int kTerminate = 15;

HANDLE programThread = nullptr;

void note(int signal) {
  int none = 0;  // the first one noted stays
  pendingSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      note(kInterrupt);
      interruptWait();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      note(kTerminate);
      interruptWait();
      // The process ends when this returns: the program's thread gets the time it needs to end
      // the run (the system allows a few seconds).
      Sleep(5000);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void installBreakHandler() {
  if (programThread == nullptr) {
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &programThread, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
  }
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void noteSignal(int signal) { note(signal); }

void clearBreak() { pendingSignal.store(0, std::memory_order_relaxed); }

void throwBreak() {
  int signal = pendingSignal.load(std::memory_order_relaxed);
  if (signal == kInterrupt) throw Failure("break", Failure::Kind::kBreak);
  throw Failure(std::string("stopped by ") + signalName(signal), Failure::Kind::kStopped, signal);
}

void interruptWait() {
  if (programThread != nullptr) CancelSynchronousIo(programThread);
}

void discardPendingInput() { FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE)); }

const char* signalName(int signal) {
  switch (signal) {
    case kInterrupt:
      return "SIGINT";
    case kTerminate:
      return "SIGTERM";
    case 1:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

}  // namespace sys
