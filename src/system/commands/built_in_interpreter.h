// The built-in command interpreter: COPY SOURCE TARGET and TYPE FILE in-process, names found as
// the program's file names are, reported as a DOS command interpreter reports them.
#pragma once

#include <memory>

#include "system/commands/command_interpreter.h"

namespace sys {

class Console;
class Files;

std::unique_ptr<CommandInterpreter> makeBuiltInInterpreter(Files& files, Console& console);

}  // namespace sys
