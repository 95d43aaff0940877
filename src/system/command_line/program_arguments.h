// The program's arguments after its name and the values of its environment, as code-page-437
// bytes, the form every name and text of the program has.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sys {

// From main's `argc` and `argv` (a host with wide command lines reads its own).
std::vector<std::string> programArguments(int argc, char** argv);

// The value of the environment variable `name`, or nothing when it is not set (a host with a wide
// environment reads its own).
std::optional<std::string> environmentVariable(const std::string& name);

}  // namespace sys
