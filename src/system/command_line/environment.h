// The values of the program's environment, as code-page-437 bytes, the form every name and text of
// the program has.
#pragma once

#include <optional>
#include <string>

namespace sys {

// The value of the environment variable `name`, or nothing when it is not set (a host with a wide
// environment reads its own).
std::optional<std::string> environmentVariable(const std::string& name);

}  // namespace sys
