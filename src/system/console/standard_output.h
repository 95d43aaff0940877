// Standard output and standard error as the program uses them. Standard output takes the console's
// bytes and says whether it is a terminal that shows the screen as it changes, and which glyphs
// its cells get; where the host needs it (Windows), the console is set up for ECMA-48 and UTF-8
// for the run and put back as it was at its end, or, where it cannot have ECMA-48, drawn on
// through its cells.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "system/console/console.h"
#include "system/console/glyphs.h"

namespace sys {

class StandardOutput : public TerminalSink {
 public:
  // Standard output is the descriptor `descriptor` (1 but in tests).
  explicit StandardOutput(int descriptor = 1);
  ~StandardOutput() override;
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // Writes the bytes; once a write fails (a closed pipe, a full disk), later writes are dropped so
  // that the run goes on. A terminal's write may be given up (limitTerminalWrites).
  void write(std::string_view bytes) override;
  bool tookAll() const override;
  CellConsole* cells() override;

  Console::Output output() const;
  Glyphs glyphs() const;

 private:
  struct Host;
  std::unique_ptr<Host> host_;
};

// A terminal that takes no output (stopped with XOFF) never holds up a stop: a write to it is
// given up once a stop signal is pending and, after this call, once `limit` has passed (the end of
// a stopped run, whose last screen, reset and message get that long).
void limitTerminalWrites(std::chrono::milliseconds limit);

// Writes `text`, whose lines end with LF, to standard output with the line ends of this host, past
// the console (for --help and --version, which show no screen).
void writeOutputText(std::string_view text);

// Writes `first`, `second`, `third` and a line end of this host to standard error at once,
// without allocating (so that it works when memory has run out).
void writeErrorLine(std::string_view first, std::string_view second = {},
                    std::string_view third = {});

}  // namespace sys
