/*
 * Brings the different ways of running the program down to one: the short form fills a
 * ProgramOptions, the options form adds the program's path, and the last starts a RunningProgram
 * and waits for it.
 */
#include "support/program_run.h"

#include <cstdlib>

namespace testing_support {

std::string zelvorinBinary() {
  // Another build of the program, such as an older one that a new test must find at fault.
  const char* other = std::getenv("ZELVORIN_TEST_PROGRAM");
  // A variable set to nothing counts as not set, so the path built in as ZELVORIN_BINARY is used.
  return other != nullptr && *other != '\0' ? other : ZELVORIN_BINARY;
}

std::string configText(const std::string& listing, const std::string& heading,
                       const std::string& ansiPath, const std::string& plainPath) {
  return listing + "\r\n" + heading + "\r\n" + ansiPath + "\r\n" + plainPath + "\r\n";
}

ProgramResult runZelvorin(const std::string& directory, const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment,
                          long fileSizeLimit) {
  ProgramOptions options;
  options.directory = directory;
  options.arguments = arguments;
  options.environment = environment;
  options.fileSizeLimit = fileSizeLimit;
  return runZelvorin(options);
}

ProgramResult runZelvorin(const ProgramOptions& options) {
  return runZelvorinAt(zelvorinBinary(), options);
}

ProgramResult runZelvorinAt(const std::string& binary, const ProgramOptions& options) {
  // The temporary lives until the result has been made; its destructor then finds the run already
  // waited for.
  return RunningProgram(binary, options).wait();
}

}  // namespace testing_support
