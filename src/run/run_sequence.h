// The run from start to end: configuration, title, the analysis, the bulletins and the preview.
#pragma once

#include <string>
#include <vector>

#include "run/options.h"
#include "system/services.h"

namespace run {

// Runs every phase in its fixed order for the command line `commandLine`; any failure leaves as
// a sys::Failure. Gives the warnings of the run (without the program's name), for the sysop to
// read once it has ended well; `repairs` gets, as soon as they are made, the lines that say what
// it mended of the runs before it, to be read however it ends.
std::vector<std::string> runSequence(sys::Services& services, const CommandLine& commandLine,
                                     std::vector<std::string>& repairs);

}  // namespace run
