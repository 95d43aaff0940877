// The values of the program's environment, as the host gives them: bytes on POSIX, UTF-8 text made
// from Windows' UTF-16 (a folder or a program named there is a host path).
#pragma once

#include <optional>
#include <string>

namespace sys {

// The value of the environment variable `name`, or nothing when it is not set (a host with a wide
// environment reads its own).
std::optional<std::string> environmentVariable(const std::string& name);

}  // namespace sys
