/*
 * Runs the line in a subshell with its error output joined to standard output and its input empty,
 * and reads the pipe to its end before asking for the exit status.
 */
#include "support/shell_command.h"

#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>

namespace testing_support {

ShellResult runShell(const std::string& commandLine) {
  // The newline keeps a trailing # comment in the command line from swallowing the closing
  // parenthesis.
  std::string command = "(" + commandLine + "\n) 2>&1 </dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen failed: " + commandLine);
  ShellResult result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int status = pclose(pipe);
  if (status != -1 && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  return result;
}

}  // namespace testing_support
