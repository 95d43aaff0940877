#include "system/console/console_watch.h"

#include <chrono>

#include "system/break_key/break_key.h"
#include "system/console/console.h"

namespace sys {
namespace {

using namespace std::chrono_literals;

// How often the thread looks, and how long a change may go unshown before it acts: together
// within the 50 ms the terminal may lag behind the model.
constexpr auto kTick = 5ms;
constexpr auto kShowAfter = 40ms;

}  // namespace

// A signal that reaches this thread rather than the program's only notes itself; the next tick
// then interrupts the program's wait.
ConsoleWatch::ConsoleWatch(Console& console) : console_(console), thread_([this] { watch(); }) {}

ConsoleWatch::~ConsoleWatch() {
  stop_.store(true);
  thread_.join();
}

void ConsoleWatch::watch() {
  while (!stop_.load()) {
    std::this_thread::sleep_for(kTick);
    try {
      console_.showOverdue(std::chrono::steady_clock::now() - kShowAfter);
    } catch (...) {
      // Out of memory while the screen was rendered: the program's own thread shows it later,
      // or reports the failure.
    }
    if (breakPending() && console_.waiting()) interruptWait();
  }
}

}  // namespace sys
