// What another user who can write the folders of a run could turn its writes with, refused before
// anything is written: a folder it writes in that every user may write and that is not sticky, a
// symbolic link at one of the program's own names, and a bulletin (or another output of the top)
// that is a symbolic link of anyone but the run's user or root. An output of the top besides the
// bulletins that is there already and is not a regular file (a device, a pipe, a folder) is
// refused too: it is written only as a file, replaced with the bulletins. The state file kept
// from run to run is checked as such an output.
#pragma once

#include <string>

#include "bulletin/top_outputs.h"
#include "run/run_config.h"
#include "system/services.h"

namespace run {

// Fails with a message that names the folder or the file. `stateFile` is the state file's name
// (host text), or empty for none.
void checkOutputs(sys::Services& services, const RunConfig& config,
                  const bulletin::TopOutputNames& topOutputs = {},
                  const std::string& stateFile = "");

}  // namespace run
