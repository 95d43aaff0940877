#include "system/commands/run_command.h"

#include "system/break_key/break_key.h"
#include "system/commands/command_interpreter.h"
#include "system/console/console.h"
#include "system/failure.h"

namespace sys {

void runCommand(CommandInterpreter& interpreter, Console& console, std::string_view commandLine) {
  checkBreak();
  if (commandLine.size() > kMaxCommandLength) {
    fail("command line longer than 124 bytes: " + quoted(commandLine));
  }
  console.flush();
  console.beginCommand();
  interpreter.run(commandLine);
  if (console.screen().row == kRows) console.lineEnd();
  checkBreak();
}

}  // namespace sys
