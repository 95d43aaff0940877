// The platform services a run works with, handed to every phase.
#pragma once

#include "system/command_interpreter.h"
#include "system/console.h"
#include "system/files.h"

namespace sys {

struct Services {
  Console& console;
  Files& files;
  CommandInterpreter& interpreter;
};

}  // namespace sys
