// Which command interpreter runs the program's commands in this environment.
#pragma once

#include <memory>

#include "system/commands/command_interpreter.h"

namespace sys {

class Console;
class Files;

// External when COMSPEC (`comspec`, null when unset) is set and not empty, unless it names the
// system's own interpreter on a host whose COPY and TYPE the built-in one does; built-in
// otherwise.
std::unique_ptr<CommandInterpreter> makeInterpreter(const char* comspec, Files& files,
                                                    Console& console);

}  // namespace sys
