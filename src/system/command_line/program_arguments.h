// The program's arguments after its name, as the host gives them: bytes on POSIX, UTF-8 text made
// from Windows' UTF-16 command line.
#pragma once

#include <string>
#include <vector>

namespace sys {

// From main's `argc` and `argv` (a host with wide command lines reads its own).
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace sys
