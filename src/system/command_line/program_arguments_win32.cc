#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "system/command_line/program_arguments.h"
#include "system/windows_support.h"

namespace sys {

// Windows hands the command line over in UTF-16: each argument is made UTF-8, as host paths are
// (a name on the command line is host text; a pattern is made code page 437 where it is read).
std::vector<std::string> programArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i) {
    arguments.push_back(utf8Of(words[i], wcslen(words[i])));
  }
  LocalFree(words);
  return arguments;
}

}  // namespace sys
