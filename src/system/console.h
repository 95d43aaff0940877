// The console: the screen model and the terminal that shows it. Every console operation changes
// the model; the terminal is brought up to date by coalesced writes (at least every 50 ms while
// the screen changes) and exactly at flush(), which the program calls before a command runs and
// when it ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "system/ecma48_interpreter.h"
#include "system/screen.h"

namespace sys {

// Where the console's bytes go: standard output in the program, a string in tests.
class TerminalSink {
 public:
  virtual ~TerminalSink() = default;
  // Writes the bytes; a failure to write is ignored by the console (the model stays right).
  virtual void write(std::string_view bytes) = 0;
};

// Writes to a file descriptor; once a write fails (a closed pipe, a full disk), later writes are
// dropped so that the run goes on.
class FdSink : public TerminalSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override;

 private:
  int fd_;
  bool broken_ = false;
};

class Console {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `utf8` selects CP437-to-UTF-8 output; `clock` is the time source for coalescing.
  Console(TerminalSink& sink, bool utf8, Clock clock = std::chrono::steady_clock::now);
  ~Console();

  void clearScreen();
  void setColor(int foreground, int background);
  void locate(int row, int column);
  void writeText(std::string_view text);
  void writeLine(std::string_view text);
  void lineEnd();

  // Starts the interpretation of a command's output from the current colours.
  void beginCommand();
  // Output of a command, interpreted as a PC console with an ECMA-48 driver would.
  void commandOutput(std::string_view bytes);

  // Brings the terminal to the model's exact state now.
  void flush();

  // Flushes, then resets the terminal's attributes (SGR 0). Called once when the program ends.
  void finish();

  const Screen& screen() const { return model_; }
  Screen& screen() { return model_; }

 private:
  void changed() {
    // The first change after a flush always looks at the clock; later ones only every so often.
    if (dirty_ && ++changesSinceClock_ < changesPerClock_) return;
    dirty_ = true;
    lookAtClock();
  }
  void lookAtClock();

  TerminalSink& sink_;
  bool utf8_;
  Clock clock_;
  Screen model_;
  Screen shown_;
  bool terminalKnown_ = false;  // false until the first flush paints the whole screen
  bool dirty_ = false;
  std::uint32_t changesSinceClock_ = 0;
  std::uint32_t changesPerClock_ = 1;  // grows while changes come fast, so the clock is cheap
  std::chrono::steady_clock::time_point lastFlush_{};
  std::chrono::steady_clock::time_point lastClock_{};
  Ecma48Interpreter interpreter_;
};

// True when the locale (LC_ALL, else LC_CTYPE, else LANG) names the UTF-8 character set.
bool localeIsUtf8();

}  // namespace sys
