// The host differences of the tests on POSIX.
#include <signal.h>
#include <stdlib.h>

#include <cstring>

#include "support/host.h"

namespace testing_support {

bool hostIsWindows() { return false; }

std::string errorLineEnd() { return "\n"; }

std::string foundAs(const std::string& hostPath) { return " (" + hostPath + ")"; }

std::string lookedFor(const std::string& folder, const std::string& relative) {
  return " (" + folder + "/" + relative + ")";
}

std::string reasonText(int error) { return std::strerror(error); }

std::string shownHost(const std::string& path) { return path; }

std::string typedArgument(const std::string& utf8) { return utf8; }

// strerror works from the number alone, so there is no remembered error to forget.
void forgetSystemError() {}

const int kSighup = SIGHUP;

// The handler has run by the time raise returns, so the break is noted before the caller goes on.
// Without an installed handler, SIGINT would end the test process.
void pressBreak() { raise(SIGINT); }

void setVariable(const std::string& name, const char* value) {
  if (value) {
    // The 1 lets the new value replace one that is already set.
    setenv(name.c_str(), value, 1);
  } else {
    unsetenv(name.c_str());
  }
}

}  // namespace testing_support
