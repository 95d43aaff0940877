// The break key: SIGINT (Ctrl-C) stands for Ctrl-Break. The handler only notes the key; the
// program notices it between steps through checkBreak().
#pragma once

#include <csignal>

namespace sys {

// Set by the SIGINT handler.
extern volatile std::sig_atomic_t breakFlag;

// Throws the break Failure; out of line so that checkBreak stays small.
[[noreturn]] void throwBreak();

// Installs the SIGINT handler. Safe to call more than once.
void installBreakHandler();

// True once the break key has been pressed (or noteBreak() called).
bool breakPending();

// Records a break as the signal handler does; for tests.
void noteBreak();

// Forgets a pending break; for tests.
void clearBreak();

// Throws Failure of kind kBreak when the break key has been pressed.
inline void checkBreak() {
  if (breakFlag) throwBreak();
}

// Discards keystrokes waiting on standard input when it is a terminal.
void discardPendingInput();

}  // namespace sys
