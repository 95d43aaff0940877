/*
 * Passes each command to the inner interpreter, except the one whose number was chosen to fail.
 */
#include "support/failing_interpreter.h"

#include <cstring>

#include "system/failure.h"

namespace testing_support {

void FailingInterpreter::run(std::string_view commandLine) {
  commands_.emplace_back(commandLine);
  if (observer_) observer_(commandLine, false);
  // The current command is already counted, so 1 fails the first run and 0 none.
  if (static_cast<int>(commands_.size()) == failAt_) {
    sys::fail("cannot start command interpreter " + sys::quoted(name_) + ": " +
              std::strerror(error_));
  }
  inner_->run(commandLine);
  if (observer_) observer_(commandLine, true);
}

}  // namespace testing_support
