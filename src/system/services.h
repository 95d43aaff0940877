// The platform services a run works with, handed to every phase. Declared only: a phase includes
// the rooms of the services it calls.
#pragma once

namespace sys {

class Clock;
class CommandInterpreter;
class Console;
class Files;
class OutputSet;
class RunUser;

struct Services {
  Console& console;
  Files& files;
  OutputSet& outputs;
  CommandInterpreter& interpreter;
  RunUser& user;
  Clock& clock;
};

}  // namespace sys
