// Runs a command line through sh, for tests of the tools around the program (its installation,
// its manual page), and collects what it wrote and its exit status.
#pragma once

#include <string>

namespace testing_support {

struct ShellResult {
  int exitStatus = -1;  // -1 when the command ended by a signal
  std::string output;   // standard output and standard error, interleaved
};

ShellResult runShell(const std::string& commandLine);

}  // namespace testing_support
