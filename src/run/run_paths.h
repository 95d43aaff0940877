// The paths of a run checked before anything is shown or touched: each follows the name rules,
// and no two of the configuration file, the listing and the two bulletins are one file, nor is
// any of them a work file or the preview copy of the working folder (which the run deletes or
// overwrites).
#pragma once

#include <string>

#include "run/run_config.h"
#include "system/services.h"

namespace run {

// Fails with a message that names both paths of the first clash found. `configPath` is the
// configuration file as looked up, which messages name as `typed` (as the sysop typed it) where
// given.
void checkRunPaths(sys::Services& services, const std::string& configPath, const RunConfig& config,
                   const std::string& typed = "");

}  // namespace run
