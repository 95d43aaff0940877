#include "run/run_sequence.h"

#include <memory>

#include "bulletin/ansi_bulletin.h"
#include "bulletin/plain_bulletin.h"
#include "bulletin/preview.h"
#include "bulletin/sauce.h"
#include "rank/ranking.h"
#include "rank/thinning.h"
#include "rank/work_files.h"
#include "run/heading_warnings.h"
#include "run/output_checks.h"
#include "run/reading/board_reading.h"
#include "run/run_config.h"
#include "run/run_options.h"
#include "run/run_paths.h"
#include "run/screen/progress_screen.h"
#include "system/commands/command_interpreter.h"
#include "system/console/console.h"
#include "system/console/standard_output.h"
#include "system/failure.h"
#include "system/files/files.h"
#include "system/output_set/output_set.h"

namespace run {

std::vector<std::string> runSequence(sys::Services& services, const CommandLine& commandLine,
                                     std::vector<std::string>& repairs) {
  sys::Console& console = services.console;
  RunOptions options = runOptionsOf(commandLine);
  std::string configName = configurationName(services.files, commandLine);
  // The terminal is left as it was until the configuration has been read and checked: a run that
  // fails before its title shows nothing but its message.
  RunConfig config = readRunConfig(services, configName);
  checkRunPaths(services, configName, config);
  BoardReading board(services, *options.from, options.exclusions, options.patternFiles,
                     config.listingPath);
  // An external COMSPEC that cannot be run would fail at the first command, perhaps only once the
  // bulletins are in place.
  services.interpreter.checkRunnable();
  checkOutputs(services, config);
  // From here to its end the run is the only one in its working folder, and in the folders of
  // its bulletins.
  sys::OutputSet& outputs = services.outputs;
  outputs.lockWorkingFolder();
  outputs.lockOutputFolders({services.files.resolveName(config.plainBulletinPath),
                             services.files.resolveName(config.ansiBulletinPath),
                             services.files.resolveName(bulletin::kPreviewFile)});
  // Before the mending, which may write into them.
  outputs.lockWrittenIntoOutputs();
  for (const std::string& name : outputs.repairStoppedRuns(repairs)) {
    sys::writeErrorLine("zelvorin: put back the old bytes of ", sys::quoted(name),
                        " that a stopped run had begun to rewrite");
  }
  console.clearScreen();
  ProgressScreen progress(console);
  progress.title();

  rank::clearWorkFiles(services, progress);
  std::vector<std::string> warnings = headingWarnings(config.bulletinHeading);
  rank::ThinningForecast forecast;
  auto preload = std::make_unique<rank::RankTablePreload>();
  board.read(services, progress, &forecast, &warnings, preload.get());
  rank::Thinning thinning(services, progress);
  thinning.thin(&forecast);

  auto topList = std::make_unique<rank::TopList>();
  if (!thinning.ranAPass() && preload->holdsTable()) {
    // "file1.dat" holds what the reading wrote: the table taken meanwhile is the one it would load.
    rank::rankLoadedRecords(services, progress, preload->table(), *topList);
  } else {
    auto table = std::make_unique<rank::RankTable>();
    rank::rankRecords(services, progress, *table, *topList);
  }

  bulletin::BulletinStyle& style = options.style;
  if (style.sauce) style.sauceDate = bulletin::sauceDate(services.clock);
  bulletin::writePlainBulletin(services, config.plainBulletinPath, config.bulletinHeading, *topList,
                               style);
  bulletin::writeAnsiBulletin(services, config.ansiBulletinPath, config.bulletinHeading, *topList,
                              style);
  bulletin::writePreviewCopy(services, config.bulletinHeading, *topList);
  // Both bulletins and the preview are complete: together they replace the old ones, and the
  // preview shown is the one on disk.
  outputs.putInPlace();
  bulletin::showPreviewCopy(services);
  return warnings;
}

}  // namespace run
