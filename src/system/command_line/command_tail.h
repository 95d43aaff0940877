// The program's argument text: the arguments after the program name joined with one blank each,
// leading blanks removed and the letters a to z made upper case.
#pragma once

#include <string>
#include <vector>

namespace sys {

std::string commandTail(const std::vector<std::string>& arguments);

}  // namespace sys
