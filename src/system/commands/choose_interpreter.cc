#include "system/commands/choose_interpreter.h"

#include <string_view>

#include "system/ascii_case.h"
#include "system/commands/built_in_interpreter.h"
#include "system/commands/external_interpreter.h"

namespace sys {
namespace {

// True when the last part of `comspec` is cmd.exe, in any case.
bool namesCmdExe(std::string_view comspec) {
  std::size_t slash = comspec.find_last_of("\\/:");
  std::string_view last = slash == std::string_view::npos ? comspec : comspec.substr(slash + 1);
  return equalIgnoringCase(last, "cmd.exe");
}

}  // namespace

std::unique_ptr<CommandInterpreter> makeInterpreter(const char* comspec, Files& files,
                                                    Console& console) {
  bool external = comspec != nullptr && *comspec != '\0';
  // A system that always sets COMSPEC to its own interpreter gets the built-in COPY and TYPE,
  // which do what that one's do; a sysop's own COMSPEC is run.
  if (external && systemInterpreterIsCmdExe() && namesCmdExe(comspec)) external = false;
  if (external) return makeExternalInterpreter(comspec, console);
  return makeBuiltInInterpreter(files, console);
}

}  // namespace sys
