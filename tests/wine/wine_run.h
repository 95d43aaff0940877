// What the tests of the Windows program under Wine share: whether make test-windows named the
// program and Wine's loader, Wine's own variables for a run, a run of either program, and the
// last screen of a Windows run with its CR LF made LF.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace testing_support {

inline std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The Windows program and Wine's loader, as make test-windows names them (ZELVORIN_WINDOWS_PROGRAM,
// ZELVORIN_WINE); empty when they are not named.
struct WineProgram {
  std::string program = variable("ZELVORIN_WINDOWS_PROGRAM");
  std::string wine = variable("ZELVORIN_WINE");
  bool named() const { return !program.empty() && !wine.empty(); }

  // The environment of a run under Wine: Wine's own variables, and a UTF-8 locale, whose last
  // screen both programs write in UTF-8.
  std::map<std::string, std::string> environment() const {
    std::map<std::string, std::string> values;
    for (const char* name : {"WINEPREFIX", "WINESERVER", "WINEDEBUG", "WINEDLLOVERRIDES", "HOME"}) {
      if (!variable(name).empty()) values[name] = variable(name);
    }
    values["LANG"] = "C.UTF-8";
    return values;
  }

  // The Windows program run in `directory` with `arguments`.
  ProgramResult run(const std::string& directory, const std::vector<std::string>& arguments,
                    std::map<std::string, std::string> more = {}) const {
    ProgramOptions options;
    options.directory = directory;
    options.arguments = arguments;
    options.environment = environment();
    for (auto& [name, value] : more) options.environment[name] = value;
    options.wrapper = {wine};
    return runZelvorinAt(program, options);
  }
};

// This host's program run in `directory` with `arguments`, in a UTF-8 locale.
inline ProgramResult runHere(const std::string& directory,
                             const std::vector<std::string>& arguments) {
  ProgramOptions options;
  options.directory = directory;
  options.arguments = arguments;
  options.environment["LANG"] = "C.UTF-8";
  return runZelvorinAt(zelvorinBinary(), options);
}

// What a Windows program wrote, with its CR LF line ends made LF.
inline std::string withoutCr(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

}  // namespace testing_support
