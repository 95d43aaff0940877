#include "system/ascii_case.h"
#include "system/break_key/break_key.h"
#include "system/commands/command_interpreter.h"
#include "system/console/console.h"
#include "system/failure.h"
#include "system/files/files.h"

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

namespace {

// True when the last part of `comspec` is cmd.exe, in any case.
bool namesCmdExe(std::string_view comspec) {
  std::size_t slash = comspec.find_last_of("\\/:");
  std::string_view last = slash == std::string_view::npos ? comspec : comspec.substr(slash + 1);
  return equalIgnoringCase(last, "cmd.exe");
}

}  // namespace

std::unique_ptr<CommandInterpreter> makeInterpreter(const char* comspec, Files& files,
                                                    Console& console) {
  bool external = comspec != nullptr && *comspec != '\0';
  // A system that always sets COMSPEC to its own interpreter gets the built-in COPY and TYPE,
  // which do what that one's do; a sysop's own COMSPEC is run.
  if (external && files.fileSystem().hostNames().systemInterpreterIsCmdExe &&
      namesCmdExe(comspec)) {
    external = false;
  }
  if (external) return makeExternalInterpreter(comspec, console);
  return makeBuiltInInterpreter(files, console);
}

}  // namespace sys
