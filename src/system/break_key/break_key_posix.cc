#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "system/break_key/break_key.h"

namespace sys {

static_assert(SIGINT == kInterruptSignal && SIGHUP == kHangUpSignal && SIGTERM == kTerminateSignal);

namespace {

// The signal that interrupts the program's thread; its default action is to be ignored, so one
// that arrives from outside does no harm.
constexpr int kWakeSignal = SIGURG;

pthread_t programThread;
volatile std::sig_atomic_t haveProgramThread = 0;

void onSignal(int signal) { noteSignal(signal); }

void onWake(int) {}

bool ignoredNow(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// True when `signal` was ignored when the program started: SIGHUP as nohup leaves it, SIGINT as a
// shell leaves it for a job it starts in the background.
bool ignoredFromTheStart(int signal) {
  static const bool hangupIgnored = ignoredNow(SIGHUP);
  static const bool interruptIgnored = ignoredNow(SIGINT);
  return (signal == SIGHUP && hangupIgnored) || (signal == SIGINT && interruptIgnored);
}

void install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking wait returns, so the signal is noticed
  sigaction(signal, &action, nullptr);
}

}  // namespace

void installBreakHandler() {
  programThread = pthread_self();
  haveProgramThread = 1;
  // A terminal that goes away or a file-size limit must end in a reported failure of the write,
  // not in a signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A run started under nohup is meant to outlive its session, one started in the background
    // to go on when the keyboard's Ctrl-C ends the foreground: those signals stay ignored.
    if (!ignoredFromTheStart(signal)) install(signal, onSignal);
  }
  install(kWakeSignal, onWake);
}

void interruptWait() {
  if (haveProgramThread) pthread_kill(programThread, kWakeSignal);
}

void discardPendingInput() {
  if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

}  // namespace sys
