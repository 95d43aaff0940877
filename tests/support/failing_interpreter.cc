/*
 * Records and announces a command before deciding whether it fails, so a refused one still shows
 * in commands() but does not reach the inner interpreter.
 */
#include "support/failing_interpreter.h"

#include "support/host.h"
#include "system/failure.h"

namespace testing_support {

void FailingInterpreter::run(std::string_view commandLine) {
  commands_.emplace_back(commandLine);
  if (observer_) observer_(commandLine, false);
  // The command is already in the list, so the size is its number counted from 1; the initial
  // failAt_ of 0 matches no run.
  if (static_cast<int>(commands_.size()) == failAt_) {
    // In the words the host's interpreter would give.
    sys::fail("cannot start command interpreter " + sys::quoted(name_) + ": " + reasonText(error_));
  }
  inner_->run(commandLine);
  if (observer_) observer_(commandLine, true);
}

}  // namespace testing_support
