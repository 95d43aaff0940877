// The configuration of a run: the four lines of the configuration file named on the command line.
#pragma once

#include <string>

#include "run/options.h"
#include "system/services.h"

namespace run {

struct RunConfig {
  std::string listingPath;        // line 1
  std::string bulletinHeading;    // line 2
  std::string ansiBulletinPath;   // line 3
  std::string plainBulletinPath;  // line 4
};

// The name of the configuration file, as the host gave it (host text): the argument as typed when
// a file of exactly that name
// exists (so that "topdl.cfg" is read when "TOPDL.CFG" exists too), else the command tail, whose
// upper-cased parts the lookup of names finds without regard to case.
std::string configurationName(sys::Files& files, const CommandLine& commandLine);

// Reads the first four lines of the configuration file `path` (the program's argument text),
// each taken whole without its line end; messages name it as `typed` (the sysop's spelling)
// where given. No argument, a file that cannot be opened, one saved as UTF-16 or fewer than four
// lines is a Failure; one that is not there, whose name holds options ("topdl.cfg --sauce"), says
// where options go.
RunConfig readRunConfig(sys::Services& services, const std::string& path,
                        const std::string& typed = "");

}  // namespace run
