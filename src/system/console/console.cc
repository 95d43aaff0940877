#include "system/console/console.h"

#include <algorithm>

#include "system/break_key/break_key.h"
#include "system/console/cell_renderer.h"
#include "system/console/screen_model.h"
#include "system/console/terminal_renderer.h"

namespace sys {
namespace {

using namespace std::chrono_literals;

// The terminal is brought up to date at least this often while the screen changes.
constexpr auto kFlushInterval = 50ms;
// While changes come faster than one per kFastChanges, the clock is read only every so many of
// them, at most kMaxChangesPerClock.
constexpr auto kFastChanges = 1ms;
constexpr std::uint32_t kMaxChangesPerClock = 32;

}  // namespace

// ---- Console ----

Console::Console(TerminalSink& sink, Output output, Glyphs glyphs, Clock clock)
    : sink_(sink), output_(output), glyphs_(glyphs), clock_(std::move(clock)) {}

Console::~Console() = default;

void Console::clearScreen() {
  checkBreak();
  sys::clearScreen(model_);
  changed();
}

void Console::setColor(int foreground, int background) {
  checkBreak();
  sys::setColor(model_, foreground, background);
  changed();
}

void Console::locate(int row, int column) {
  checkBreak();
  sys::locate(model_, row, column);
  changed();
}

void Console::writeText(std::string_view text) {
  checkBreak();
  sys::writeText(model_, text);
  changed();
}

void Console::writeTextAtEnd(std::string_view text) {
  sys::writeText(model_, text);
  changed();
}

void Console::writeLine(std::string_view text) {
  checkBreak();
  sys::writeLine(model_, text);
  changed();
}

void Console::lineEnd() {
  sys::lineEnd(model_);
  changed();
}

void Console::beginCommand() { interpreter_.begin(model_); }

void Console::commandOutput(std::string_view bytes) {
  interpreter_.feed(model_, bytes);
  changed();
}

void Console::flush() {
  flushWanted_.store(false, std::memory_order_relaxed);
  if (output_ == Output::kPlainText || !used_) return;
  if (terminalKnown_ && !dirty_.load(std::memory_order_relaxed)) return;
  if (output_ == Output::kCells) {
    if (CellConsole* cells = sink_.cells()) drawCells(shown_, model_, !terminalKnown_, *cells);
  } else {
    std::string bytes = renderScreen(shown_, model_, !terminalKnown_, glyphs_);
    if (!bytes.empty()) sink_.write(bytes);
  }
  shown_ = model_;
  // A write given up leaves the terminal unknown: the next flush paints it whole.
  terminalKnown_ = sink_.tookAll();
  dirty_.store(false, std::memory_order_relaxed);
}

void Console::finish() {
  if (!used_) return;
  if (output_ == Output::kPlainText) {
    std::string text = plainScreen(model_, glyphs_);
    if (!text.empty()) sink_.write(text);
    return;
  }
  flush();
  if (output_ == Output::kTerminal) sink_.write("\x1b[0m");
}

void Console::lookAtClock() {
  changesSinceClock_ = 0;
  auto now = clock_();
  if (!dirty_.load(std::memory_order_relaxed)) {
    // The first unshown change: the watch counts its delay from here.
    dirtySince_.store(now.time_since_epoch().count(), std::memory_order_relaxed);
    dirty_.store(true, std::memory_order_release);
  }
  if (now - lastClock_ < kFastChanges) {
    changesPerClock_ = std::min(changesPerClock_ * 2, kMaxChangesPerClock);
  } else {
    changesPerClock_ = 1;
  }
  lastClock_ = now;
  if (now - lastFlush_ >= kFlushInterval) {
    flush();
    lastFlush_ = now;
  }
}

// ---- Waits ----

void Console::beginWait() {
  if (flushWanted_.load(std::memory_order_relaxed)) flush();
  owner_.store(kWaiting, std::memory_order_release);
}

void Console::endWait() {
  int expected = kWaiting;
  while (!owner_.compare_exchange_weak(expected, kRunning, std::memory_order_acquire,
                                       std::memory_order_relaxed)) {
    if (expected == kShowing) owner_.wait(kShowing, std::memory_order_acquire);
    expected = kWaiting;
  }
}

void Console::showOverdue(std::chrono::steady_clock::time_point due) {
  if (!dirty_.load(std::memory_order_acquire)) return;
  if (dirtySince_.load(std::memory_order_relaxed) > due.time_since_epoch().count()) return;
  flushWanted_.store(true, std::memory_order_relaxed);
  int expected = kWaiting;
  if (!owner_.compare_exchange_strong(expected, kShowing, std::memory_order_acquire,
                                      std::memory_order_relaxed)) {
    return;  // the program's thread is running and shows them at its next step
  }
  // The model goes back to the program's thread however the showing ends.
  struct GiveBack {
    std::atomic<int>& owner;
    ~GiveBack() {
      owner.store(kWaiting, std::memory_order_release);
      owner.notify_all();
    }
  } giveBack{owner_};
  flush();
}

}  // namespace sys
