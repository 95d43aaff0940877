/*
 * Turns SIGINT into a flag that the program polls. The handler only sets the flag, since a handler
 * must not throw; throwBreak raises the Failure later, from ordinary code. The flag stays set
 * until clearBreak resets it.
 */
#include "system/break_key.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

#include "system/failure.h"

namespace sys {

volatile std::sig_atomic_t breakFlag = 0;

namespace {

void onBreak(int) { breakFlag = 1; }

}  // namespace

void installBreakHandler() {
  struct sigaction action {};
  action.sa_handler = onBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking wait returns so the key is noticed
  sigaction(SIGINT, &action, nullptr);
}

bool breakPending() { return breakFlag != 0; }

void noteBreak() { breakFlag = 1; }

void clearBreak() { breakFlag = 0; }

void throwBreak() { throw Failure("break", Failure::Kind::kBreak); }

void discardPendingInput() {
  if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

}  // namespace sys
