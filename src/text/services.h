// The platform services a run works with, handed to every phase.
#pragma once

#include "text/command_interpreter.h"
#include "text/console.h"
#include "text/files.h"

namespace text {

struct Services {
  Console& console;
  Files& files;
  CommandInterpreter& interpreter;
};

}  // namespace text
