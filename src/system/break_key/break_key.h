// The break key and the signals that stop a run. SIGINT (Ctrl-C) stands for Ctrl-Break; SIGTERM
// and SIGHUP (a scheduler's time limit, a closed session) stop the run the same way but without
// "*Break*". The handlers only note the signal; the program notices it between steps through
// checkBreak(), and a wait that would not end by itself is interrupted (interruptWait).
#pragma once

#include <atomic>
#include <csignal>

namespace sys {

// The stop signals by the numbers POSIX gives them, which the program's failures carry on every
// host: SIGINT (the break key), SIGHUP and SIGTERM.
inline constexpr int kInterruptSignal = 2;
inline constexpr int kHangUpSignal = 1;
inline constexpr int kTerminateSignal = 15;

// The signal a handler noted (SIGINT, SIGTERM or SIGHUP), or 0; the first one noted stays.
// Lock-free, so that a handler may set it and any thread read it.
extern std::atomic<int> pendingSignal;
static_assert(std::atomic<int>::is_always_lock_free);

// Throws the Failure for the pending signal; out of line so that checkBreak stays small.
[[noreturn]] void throwBreak();

// Installs the handlers and remembers the calling thread as the one that runs the program; the
// signals of a closed pipe and of a file-size limit are ignored, so that the write that meets them
// fails instead. Safe to call more than once.
void installBreakHandler();

// True once a signal has been noted.
inline bool breakPending() { return pendingSignal.load(std::memory_order_relaxed) != 0; }

// Notes `signal` as its handler does (the first one noted stays); for tests.
void noteSignal(int signal);
inline void noteBreak() { noteSignal(kInterruptSignal); }

// Forgets a pending signal; for tests.
void clearBreak();

// Throws a Failure of kind kBreak (SIGINT) or kStopped (SIGTERM, SIGHUP) once one has come.
inline void checkBreak() {
  if (pendingSignal.load(std::memory_order_relaxed) != 0) throwBreak();
}

// Makes a wait of the program's thread (a read, an open, a command's output) return at once, so
// that it notices the pending signal. Called from another thread.
void interruptWait();

// Discards keystrokes waiting on standard input when it is a terminal.
void discardPendingInput();

// "SIGTERM" for SIGTERM, "SIGHUP" for SIGHUP, "SIGINT" for SIGINT.
const char* signalName(int signal);

}  // namespace sys
