// The run from start to end: configuration, title, the analysis, the bulletins and the preview.
#pragma once

#include <string>

#include "system/services.h"

namespace run {

// Runs every phase in its fixed order; any failure leaves as a sys::Failure.
void runSequence(sys::Services& services, const std::string& commandTail);

// Runs the sequence under the failure rule and gives the exit status: 0 at a normal end, 1 after
// a failure (reported on standard error), 130 after the break key ("*Break*" on the screen), 128
// plus the signal's number after SIGTERM or SIGHUP (reported on standard error).
int runProgram(sys::Services& services, const std::string& commandTail);

}  // namespace run
