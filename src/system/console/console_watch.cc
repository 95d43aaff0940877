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
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  stopped_.notify_one();
  thread_.join();
}

void ConsoleWatch::watch() {
  for (;;) {
    {
      // A tick, or the end of the run, which does not wait for the tick.
      std::unique_lock<std::mutex> lock(mutex_);
      if (stopped_.wait_for(lock, kTick, [this] { return stop_; })) return;
    }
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
