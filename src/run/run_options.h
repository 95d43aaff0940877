// What the options of the command line ask of a run: where the board's counts come from, the files
// and areas left out, how the bulletins are dressed, and the outputs of the top besides them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bulletin/bulletin_style.h"
#include "bulletin/top_outputs.h"
#include "listing/board_formats.h"
#include "listing/exclusions/exclusions.h"
#include "run/options.h"

namespace run {

struct RunOptions {
  // What line 1 of the configuration points at (--from): a row of listing::kBoardFormats.
  const listing::BoardFormat* from = &listing::kBoardFormats[0];
  listing::Exclusions exclusions;         // --exclude and --exclude-area
  std::vector<std::string> patternFiles;  // --exclude-from, read before the screen is cleared
  bulletin::BulletinStyle style;          // --marks and --sauce (the date is the run's)
  bulletin::TopOutputNames topOutputs;    // --template, --html and --json
  // The state file kept from run to run (--state), as the sysop wrote it; empty for none.
  std::string stateFile;
  // The days whose downloads the top counts (--period), as the outputs name them; none for
  // all-time counts.
  std::optional<int> periodDays;
};

// The options of `commandLine`. A value the option does not take (a --template without both names
// around its "=", a --period that is no number of days), --exclude-area with a format without
// file areas (the listing), or --period without --state, is a Failure of kind kUsage.
RunOptions runOptionsOf(const CommandLine& commandLine);

}  // namespace run
