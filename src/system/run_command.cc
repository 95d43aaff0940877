/*
 * Runs one command line through the interpreter with the console prepared before and checked
 * after, and chooses that interpreter.
 */
#include "system/break_key.h"
#include "system/command_interpreter.h"
#include "system/console.h"
#include "system/failure.h"
#include "system/files.h"

namespace sys {

void runCommand(CommandInterpreter& interpreter, Console& console, std::string_view commandLine) {
  checkBreak();
  // A line of exactly kMaxCommandLength bytes passes; a longer one fails before the console is
  // touched.
  if (commandLine.size() > kMaxCommandLength) {
    fail("command line longer than 124 bytes: " + quoted(commandLine));
  }
  console.flush();
  console.beginCommand();
  interpreter.run(commandLine);
  if (console.screen().row == kRows) console.lineEnd();
  // A break that came while the command ran is noticed here, before the caller goes on.
  checkBreak();
}

std::unique_ptr<CommandInterpreter> makeInterpreter(const char* comspec, Files& files,
                                                    Console& console) {
  // A null and an empty comspec both mean the built-in interpreter.
  if (comspec != nullptr && *comspec != '\0') return makeExternalInterpreter(comspec, console);
  return makeBuiltInInterpreter(files, console);
}

}  // namespace sys
