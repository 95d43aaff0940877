// The command tail: the program's argument text as DOS hands it over, which names the
// configuration file. Here it is made from the arguments after the program's name, joined with
// one blank each, leading blanks removed and the letters a to z made upper case.
#pragma once

#include <string>
#include <vector>

namespace sys {

std::string commandTail(const std::vector<std::string>& arguments);

}  // namespace sys
