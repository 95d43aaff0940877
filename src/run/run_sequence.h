// The run from start to end: configuration, title, the analysis, the bulletins and the preview.
#pragma once

#include <string>
#include <vector>

#include "run/options.h"
#include "system/services.h"

namespace run {

// What a run that ended well has to say once its last screen is shown.
struct RunReport {
  std::vector<std::string> warnings;  // without the program's name
  // What the run has to tell that is no warning, after the warnings (without the program's
  // name): a run that only started the state file says so.
  std::vector<std::string> notes;
  // Where the screen is not a terminal (a log): what the run did, as the log's last line says it
  // (without the program's name): 1,410 files read from "FL.JSON"; "TOPDL.ANS" and "TOPDL.ASC"
  // replaced. Empty on a terminal.
  std::string summary;
};

// Runs every phase in its fixed order for the command line `commandLine`; any failure leaves as
// a sys::Failure. Gives what the sysop reads once it has ended well; `repairs` gets, as soon as
// they are made, the lines that say what it mended of the runs before it, to be read however it
// ends.
RunReport runSequence(sys::Services& services, const CommandLine& commandLine,
                      std::vector<std::string>& repairs);

}  // namespace run
