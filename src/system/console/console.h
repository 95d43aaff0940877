// The console: the screen model and what standard output gets of it. On a terminal, the model is
// shown through ECMA-48 by coalesced writes: within 50 ms of any change, also while the program
// waits (with a ConsoleWatch), and exactly at flush(), which the program calls before a command
// runs and when it ends; on a console without ECMA-48, the same way through its cell interface.
// Anywhere else (a file, a pipe, a log) nothing is written until the run ends, and then the last
// screen as plain text.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "system/console/cell_console.h"
#include "system/console/ecma48_interpreter.h"
#include "system/console/glyphs.h"
#include "system/console/screen.h"

namespace sys {

// Where the console's bytes go: standard output in the program, a string in tests.
class TerminalSink {
 public:
  virtual ~TerminalSink() = default;
  // Writes the bytes; a failure to write is ignored by the console (the model stays right).
  virtual void write(std::string_view bytes) = 0;
  // False when the last write was given up part of the way (a stopped terminal and a stop): what
  // the terminal shows is then not known.
  virtual bool tookAll() const { return true; }
  // The cell interface of a console that shows no ECMA-48, or null.
  virtual CellConsole* cells() { return nullptr; }
};

class Console {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  enum class Output {
    kTerminal,   // the model shown through ECMA-48 as it changes
    kCells,      // the model shown through the sink's cell interface as it changes
    kPlainText,  // nothing while the program runs; the last screen as plain text at finish()
  };

  // `glyphs` says how cells are shown; `clock` is the time source for coalescing.
  Console(TerminalSink& sink, Output output, Glyphs glyphs,
          Clock clock = std::chrono::steady_clock::now);
  ~Console();

  void clearScreen();
  void setColor(int foreground, int background);
  void locate(int row, int column);
  void writeText(std::string_view text);
  // writeText when the run is ending: no break key or signal stops it.
  void writeTextAtEnd(std::string_view text);
  void writeLine(std::string_view text);
  void lineEnd();

  // Starts the interpretation of a command's output from the current colours.
  void beginCommand();
  // Output of a command, interpreted as a PC console with an ECMA-48 driver would.
  void commandOutput(std::string_view bytes);

  // Brings the terminal to the model's exact state now (nothing for plain text).
  void flush();

  // Called once when the program ends. A terminal is flushed and its attributes reset (SGR 0), a
  // cell console flushed; plain text gets the last screen. A console that was never used writes
  // nothing, so a run that ends before its title leaves the terminal as it was.
  void finish();

  // The program's thread is about to make a call that may wait (a read, an open, a command's
  // output). Until endWait(), a ConsoleWatch may show the model on its behalf.
  void beginWait();
  void endWait();

  // For the ConsoleWatch's thread: when changes have gone unshown since before `due`, shows them
  // if the program's thread is waiting, or has it show them at its next step otherwise.
  void showOverdue(std::chrono::steady_clock::time_point due);
  // For the ConsoleWatch's thread: true while the program's thread waits.
  bool waiting() const { return owner_.load(std::memory_order_relaxed) == kWaiting; }
  // For the program's thread: true between its beginWait() and endWait().
  bool inWait() const { return owner_.load(std::memory_order_acquire) != kRunning; }
  // For the program's thread, after it changed screen() itself: the change is shown as any other
  // (no break key or signal stops it).
  void touched() { changed(); }

  const Screen& screen() const { return model_; }
  Screen& screen() { return model_; }
  // True when standard output is a terminal (or a cell console) that shows the screen as it
  // changes.
  bool showsTerminal() const { return output_ != Output::kPlainText; }

 private:
  void changed() {
    used_ = true;
    if (output_ == Output::kPlainText) return;
    if (dirty_.load(std::memory_order_relaxed)) {
      if (flushWanted_.load(std::memory_order_relaxed)) {
        flush();
        return;
      }
      // Later changes look at the clock only every so often.
      if (++changesSinceClock_ < changesPerClock_) return;
    }
    lookAtClock();
  }
  void lookAtClock();

  // Who may touch the model: the program's thread, or the watch while the program waits.
  enum Owner { kRunning, kWaiting, kShowing };

  TerminalSink& sink_;
  Output output_;
  Glyphs glyphs_;
  Clock clock_;
  Screen model_;
  Screen shown_;
  bool used_ = false;
  bool terminalKnown_ = false;  // false until the first flush paints the whole screen
  std::atomic<bool> dirty_{false};
  std::atomic<std::int64_t> dirtySince_{0};  // clock ticks of the first unshown change
  std::atomic<bool> flushWanted_{false};
  std::atomic<int> owner_{kRunning};
  std::uint32_t changesSinceClock_ = 0;
  std::uint32_t changesPerClock_ = 1;  // grows while changes come fast, so the clock is cheap
  std::chrono::steady_clock::time_point lastFlush_{};
  std::chrono::steady_clock::time_point lastClock_{};
  Ecma48Interpreter interpreter_;
};

// Marks a call of the program's thread as a wait of `console` for as long as it lives.
class ConsoleWait {
 public:
  explicit ConsoleWait(Console& console) : console_(console) { console_.beginWait(); }
  ~ConsoleWait() { console_.endWait(); }
  ConsoleWait(const ConsoleWait&) = delete;
  ConsoleWait& operator=(const ConsoleWait&) = delete;

 private:
  Console& console_;
};

}  // namespace sys
