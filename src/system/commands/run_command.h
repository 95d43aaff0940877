// Running one of the program's commands: the console handed over to the interpreter and taken
// back.
#pragma once

#include <cstddef>
#include <string_view>

namespace sys {

class CommandInterpreter;
class Console;

inline constexpr std::size_t kMaxCommandLength = 124;

// Hands `commandLine` (at most 124 bytes) to the interpreter: the terminal is brought up to date
// first, and when the command leaves the cursor on row 25 a line end follows.
void runCommand(CommandInterpreter& interpreter, Console& console, std::string_view commandLine);

}  // namespace sys
