// The program's one failure rule (the error policy): the run sequence under it, and the end of a
// run that a failure, the break key or a stop signal cut short.
#pragma once

#include <string>
#include <vector>

#include "system/services.h"

namespace run {

// Runs the program for `arguments` (those after its name) under the failure rule and gives the
// exit status: 0 at a normal end (and after --help or --version, which show no screen), 1 after a
// failure (reported on standard error), 130 after the break key ("*Break*" on the screen), 128
// plus the signal's number after SIGTERM or SIGHUP (reported on standard error). Every
// sys::Failure of the run is caught here and nowhere else. A failure or stop once the outputs
// were put in place says that the bulletins were replaced.
int runProgram(sys::Services& services, const std::vector<std::string>& arguments);

}  // namespace run
