// The run from start to end: configuration, title, the analysis, the bulletins and the preview.
#pragma once

#include "run/options.h"
#include "system/services.h"

namespace run {

// Runs every phase in its fixed order for the command line `commandLine`; any failure leaves as
// a sys::Failure.
void runSequence(sys::Services& services, const CommandLine& commandLine);

}  // namespace run
