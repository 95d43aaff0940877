#include <windows.h>

#include <csignal>

#include "system/break_key/break_key.h"

namespace sys {

namespace {

HANDLE programThread = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      noteSignal(kInterruptSignal);
      interruptWait();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // A closed console window, a logoff or a shutdown stop the run as SIGTERM does.
      noteSignal(kTerminateSignal);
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

void interruptWait() {
  if (programThread != nullptr) CancelSynchronousIo(programThread);
}

void discardPendingInput() { FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE)); }

}  // namespace sys
