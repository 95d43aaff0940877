// The command interpreter that runs one command line and returns: an external program named by
// COMSPEC, or the built-in one that knows COPY and TYPE. Both write what they show to the console.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace sys {

class Console;
class Files;

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  // Runs `commandLine` and waits until it has finished. Its outcome is not looked at; only an
  // interpreter that cannot be started is a Failure.
  virtual void run(std::string_view commandLine) = 0;
  // True for the built-in interpreter, whose commands the program knows in full.
  virtual bool builtIn() const = 0;
  // The interpreter as messages name it: COMSPEC's value for an external one.
  virtual std::string name() const = 0;
};

// Runs COMSPEC as a child process with "/C" and the command line, its output piped into the
// console.
std::unique_ptr<CommandInterpreter> makeExternalInterpreter(std::string comspec, Console& console);

// Runs COPY and TYPE in-process, names found as the program's file names are.
std::unique_ptr<CommandInterpreter> makeBuiltInInterpreter(Files& files, Console& console);

// The interpreter for this environment: external when COMSPEC is set and not empty, unless it
// names the system's own interpreter on a host whose COPY and TYPE the built-in one does.
std::unique_ptr<CommandInterpreter> makeInterpreter(const char* comspec, Files& files,
                                                    Console& console);

inline constexpr std::size_t kMaxCommandLength = 124;

// Hands `commandLine` (at most 124 bytes) to the interpreter: the terminal is brought up to date
// first, and when the command leaves the cursor on row 25 a line end follows.
void runCommand(CommandInterpreter& interpreter, Console& console, std::string_view commandLine);

}  // namespace sys
