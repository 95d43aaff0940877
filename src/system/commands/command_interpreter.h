// The command interpreter that runs one command line and returns: an external program named by
// COMSPEC, or the built-in one that knows COPY and TYPE. Both write what they show to the console.
#pragma once

#include <string>
#include <string_view>

namespace sys {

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
  // Fails (before the run shows or writes anything) when the interpreter names no file that can
  // be run; the built-in one always can.
  virtual void checkRunnable() const {}
};

}  // namespace sys
