// A thread that watches the program's thread while it waits: it shows the console's changes on
// the terminal once they have gone unshown for most of 50 ms, and it interrupts a wait that would
// not end by itself (a named pipe nobody writes to, a quiet pipe or keyboard) once the break key
// or a stop signal has come, so that the program notices it within 100 ms.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace sys {

class Console;

class ConsoleWatch {
 public:
  // Starts watching `console`.
  explicit ConsoleWatch(Console& console);
  // Stops the thread, which wakes at once for it, and waits for it.
  ~ConsoleWatch();
  ConsoleWatch(const ConsoleWatch&) = delete;
  ConsoleWatch& operator=(const ConsoleWatch&) = delete;

 private:
  void watch();

  Console& console_;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;  // under mutex_
  std::thread thread_;
};

}  // namespace sys
