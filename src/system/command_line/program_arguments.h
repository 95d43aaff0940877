// The program's arguments after its name, as code-page-437 bytes, the form every name and text of
// the program has.
#pragma once

#include <string>
#include <vector>

namespace sys {

// From main's `argc` and `argv` (a host with wide command lines reads its own).
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace sys
