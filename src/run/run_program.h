// The program's one failure rule (the error policy): the run sequence under it, and the end of a
// run that a failure, the break key or a stop signal cut short.
#pragma once

#include <string>

#include "system/services.h"

namespace run {

// Runs the sequence for the configuration file `configName` under the failure rule and gives the
// exit status: 0 at a normal end, 1 after a failure (reported on standard error), 130 after the
// break key ("*Break*" on the screen), 128 plus the signal's number after SIGTERM or SIGHUP
// (reported on standard error). Every sys::Failure of the run is caught here and nowhere else.
int runProgram(sys::Services& services, const std::string& configName);

}  // namespace run
