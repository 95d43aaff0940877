// The host differences of the tests on Windows.
#include <stdlib.h>

#include "support/host.h"
#include "system/break_key/break_key.h"
#include "system/cp437.h"
#include "system/windows_support.h"

namespace testing_support {

bool hostIsWindows() { return true; }

std::string errorLineEnd() { return "\r\n"; }

std::string foundAs(const std::string&) { return ""; }

std::string lookedFor(const std::string& folder, const std::string& relative) {
  return " (" + shownHost(folder + "/" + relative) + ")";
}

std::string reasonText(int error) { return sys::reasonForErrno(-error); }

void forgetSystemError() { sys::noteSystemError(0, 0); }

std::string shownHost(const std::string& path) {
  // Windows' own form: "\" between the parts.
  std::string shown = path;
  for (char& c : shown) {
    if (c == '/') c = '\\';
  }
  return shown;
}

std::string typedArgument(const std::string& utf8) { return sys::utf8ToCp437(utf8); }

// As break_key_win32.cc numbers it.
const int kSighup = 1;

void pressBreak() { sys::noteBreak(); }

void setVariable(const std::string& name, const char* value) {
  // An empty value removes a variable on Windows: a variable set to "" is not possible there.
  _putenv_s(name.c_str(), value ? value : "");
}

}  // namespace testing_support
