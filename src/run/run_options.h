// What the options of the command line ask of a run: where the board's counts come from, the files
// and areas left out, and how the bulletins are dressed.
#pragma once

#include <string>
#include <vector>

#include "bulletin/bulletin_style.h"
#include "listing/exclusions.h"
#include "run/options.h"

namespace run {

// What line 1 of the configuration points at (--from).
enum class BoardFormat {
  kListing,     // the file listing with "# Downloads:" lines
  kFilesBbs,    // a FILES.BBS with download counters, or a folder of file areas
  kSynchronet,  // Synchronet's JSON file list
  kEnigma,      // ENiGMA's file database
};

struct RunOptions {
  BoardFormat from = BoardFormat::kListing;
  listing::Exclusions exclusions;         // --exclude and --exclude-area
  std::vector<std::string> patternFiles;  // --exclude-from, read before the screen is cleared
  bulletin::BulletinStyle style;          // --marks and --sauce (the date is the run's)
};

// The options of `commandLine`. A value the option does not take, or --exclude-area with the
// listing, which has no file areas, is a Failure of kind kUsage.
RunOptions runOptionsOf(const CommandLine& commandLine);

}  // namespace run
