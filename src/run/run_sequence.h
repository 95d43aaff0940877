// The run from start to end: configuration, title, the analysis, the bulletins and the preview.
#pragma once

#include <string>

#include "system/services.h"

namespace run {

// Runs every phase in its fixed order; any failure leaves as a sys::Failure. `configName` names
// the configuration file: the program's argument text, as commandTail gives it.
void runSequence(sys::Services& services, const std::string& configName);

}  // namespace run
