// The program's argument text: the arguments after the program name joined with one blank each,
// leading blanks removed and the letters a to z made upper case.
#pragma once

#include <string>

namespace sys {

std::string commandTail(int argc, const char* const* argv);

}  // namespace sys
