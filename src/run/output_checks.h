// What another user who can write the folders of a run could turn its writes with, refused before
// anything is written: a folder it writes in that every user may write and that is not sticky, a
// symbolic link at one of the program's own names, and a bulletin that is a symbolic link of
// anyone but the run's user or root.
#pragma once

#include "run/run_config.h"
#include "system/services.h"

namespace run {

// Fails with a message that names the folder or the file.
void checkOutputs(sys::Services& services, const RunConfig& config);

}  // namespace run
