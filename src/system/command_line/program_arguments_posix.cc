#include "system/command_line/program_arguments.h"

namespace sys {

// The bytes as the shell hands them over: names on this host are bytes, as the program's are.
std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
}

}  // namespace sys
