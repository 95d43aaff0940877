// The platform services a run works with, handed to every phase.
#pragma once

#include "system/commands/command_interpreter.h"
#include "system/console/console.h"
#include "system/files/files.h"

namespace sys {

struct Services {
  Console& console;
  Files& files;
  CommandInterpreter& interpreter;
};

}  // namespace sys
