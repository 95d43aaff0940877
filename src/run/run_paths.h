// The paths of a run checked before anything is shown or touched: each follows the name rules,
// neither bulletin is a device the run cannot write, and no two of the configuration file, the
// listing and the two bulletins are one file, nor is any of them a work file or the preview copy of
// the working folder (which the run deletes or overwrites). The other outputs of the top (a
// template's output, the web page, the JSON file) are no device and none of the run's other files
// either, the templates included (a template may serve more than one output); nor is the state file
// kept from run to run.
#pragma once

#include <string>

#include "bulletin/top_outputs.h"
#include "run/run_config.h"
#include "system/services.h"

namespace run {

// Fails with a message that names both paths of the first clash found, or the output that is a
// device. `configPath` is the configuration file as looked up, which messages name as `typed` (as
// the sysop typed it) where given; `stateFile` is the state file's name (host text), or empty
// for none.
void checkRunPaths(sys::Services& services, const std::string& configPath, const RunConfig& config,
                   const std::string& typed = "", const bulletin::TopOutputNames& topOutputs = {},
                   const std::string& stateFile = "");

}  // namespace run
