// The external command interpreter: COMSPEC run as a child process with "/C" and the command line,
// its standard output and error read into the console as they arrive. Each host runs it its own
// way (external_interpreter_posix.cc, external_interpreter_win32.cc).
#pragma once

#include <memory>
#include <string>

#include "system/commands/command_interpreter.h"

namespace sys {

class Console;

std::unique_ptr<CommandInterpreter> makeExternalInterpreter(std::string comspec, Console& console);

// Whether the system of this host sets COMSPEC to its own interpreter, cmd.exe, whose COPY and
// TYPE the built-in interpreter does (Windows).
bool systemInterpreterIsCmdExe();

}  // namespace sys
