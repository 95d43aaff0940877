#include "run/run_sequence.h"

#include <memory>
#include <optional>

#include "bulletin/ansi_bulletin.h"
#include "bulletin/plain_bulletin.h"
#include "bulletin/preview.h"
#include "bulletin/sauce.h"
#include "bulletin/top_outputs.h"
#include "rank/ranked_areas.h"
#include "rank/ranking.h"
#include "rank/thinning.h"
#include "rank/work_files.h"
#include "run/heading_warnings.h"
#include "run/kept_state.h"
#include "run/output_checks.h"
#include "run/reading/board_reading.h"
#include "run/run_config.h"
#include "run/run_options.h"
#include "run/run_paths.h"
#include "run/screen/held_file_report.h"
#include "run/screen/progress_screen.h"
#include "system/commands/command_interpreter.h"
#include "system/console/console.h"
#include "system/console/standard_output.h"
#include "system/date/today_text.h"
#include "system/failure.h"
#include "system/file_system/file_name.h"
#include "system/files/files.h"
#include "system/output_set/output_set.h"
#include "text/thousands.h"

namespace run {
namespace {

// What the run did with the bulletins `ansiPath` and `plainPath`, once in place: replaced, left as
// they were, or (a device) written.
std::string bulletinsOutcome(sys::Services& services, const std::string& ansiPath,
                             const std::string& plainPath) {
  using Outcome = sys::OutputSet::Outcome;
  auto outcomeOf = [&](const std::string& path) {
    sys::ResolvedName name = services.files.resolveName(path);
    return name.device != sys::Device::kNone ? Outcome::kNotInSet
                                             : services.outputs.outcomeOf(name.hostPath);
  };
  Outcome ansi = outcomeOf(ansiPath), plain = outcomeOf(plainPath);
  std::string both = sys::quoted(ansiPath) + " and " + sys::quoted(plainPath);
  if (ansi == plain && ansi == Outcome::kReplaced) return both + " replaced";
  if (ansi == plain && ansi == Outcome::kLeft) {
    return both + " left as they were: the table has not changed";
  }
  auto said = [](const std::string& path, Outcome outcome) {
    return sys::quoted(path) + (outcome == Outcome::kReplaced ? " replaced"
                                : outcome == Outcome::kLeft   ? " left as it was"
                                                              : " written");
  };
  return said(ansiPath, ansi) + ", " + said(plainPath, plain);
}

}  // namespace

RunReport runSequence(sys::Services& services, const CommandLine& commandLine,
                      std::vector<std::string>& repairs) {
  sys::Console& console = services.console;
  RunOptions options = runOptionsOf(commandLine);
  std::string configName = configurationName(services.files, commandLine);
  // The terminal is left as it was until the configuration has been read and checked: a run that
  // fails before its title shows nothing but its message.
  RunConfig config = readRunConfig(services, configName, commandLine.typedName);
  checkRunPaths(services, configName, config, commandLine.typedName, options.topOutputs,
                options.stateFile);
  // The sysop's templates are read, and their faults found, before the screen is cleared.
  const bulletin::TopOutputs topOutputs(services.files, options.topOutputs);
  BoardReading board(services, *options.from, options.exclusions, options.patternFiles,
                     config.listingPath);
  // An external COMSPEC that cannot be run would fail at the first command, perhaps only once the
  // bulletins are in place.
  services.interpreter.checkRunnable();
  checkOutputs(services, config, options.topOutputs, options.stateFile);
  std::optional<KeptState> state;
  if (!options.stateFile.empty())
    state.emplace(services.files, options.stateFile, options.periodDays);
  // From here to its end the run is the only one in its working folder, and in the folders of
  // its bulletins, its other outputs and its state file.
  sys::OutputSet& outputs = services.outputs;
  outputs.lockWorkingFolder();
  std::vector<sys::ResolvedName> written = {services.files.resolveName(config.plainBulletinPath),
                                            services.files.resolveName(config.ansiBulletinPath),
                                            services.files.resolveName(bulletin::kPreviewFile)};
  for (const auto& [role, name] : options.topOutputs.outputs()) {
    written.push_back(services.files.resolveName(name));
  }
  std::vector<std::string> what(written.size());
  if (state) {
    written.push_back(state->resolved());
    what.push_back("the state file " + state->resolved().shownName);
  }
  outputs.lockOutputFolders(written, what);
  // Before the mending, which may write into them.
  outputs.lockWrittenIntoOutputs();
  for (const std::string& name : outputs.repairStoppedRuns(repairs)) {
    sys::writeErrorLine("zelvorin: put back the old bytes of ", sys::quoted(name),
                        " that a stopped run had begun to rewrite");
  }
  // Once no other run can change it, and after what a stopped run left of it is mended.
  if (state) state->read(services);
  console.clearScreen();
  ProgressScreen progress(console);
  progress.title();
  // A wait for a file that another process holds shows on row 22 until it is over.
  HeldFileReport heldFiles(console, progress, services.files.fileSystem().hostNames());

  // The run's date, as the work files write it.
  const std::string date = sys::todayText(services.clock);
  rank::clearWorkFiles(services, progress);
  RunReport report;
  report.warnings =
      headingWarnings(config.bulletinHeading, services.files.fileSystem().hostNames());
  rank::ThinningForecast forecast;
  auto preload = std::make_unique<rank::RankTablePreload>();
  // Only the JSON file names the ranked files' areas.
  auto areas =
      options.topOutputs.jsonFile.empty() ? nullptr : std::make_unique<rank::RankedAreas>();
  if (state && !state->warning().empty()) report.warnings.push_back(state->warning());
  float files = board.read(services, progress, &forecast, &report.warnings, preload.get(),
                           areas.get(), state ? &state->tally() : nullptr);
  auto count = static_cast<std::uint64_t>(files);
  std::string filesRead = text::withThousands(count) + (count == 1 ? " file" : " files") +
                          " read from " + sys::quoted(config.listingPath);
  if (state && state->onlyStarts()) {
    // The first run of a period has nothing to count from: it writes the state alone.
    state->write(services);
    outputs.putInPlace();
    report.notes.push_back(state->startedMessage());
    if (!console.showsTerminal()) {
      report.summary = filesRead + "; the state file " + state->resolved().shownName +
                       " started, no bulletin written";
    }
    return report;
  }
  rank::Thinning thinning(services, progress);
  thinning.thin(&forecast);

  auto topList = std::make_unique<rank::TopList>();
  std::unique_ptr<rank::RankTable> loaded;
  rank::RankTable* table = nullptr;
  if (!thinning.ranAPass() && preload->holdsTable()) {
    // "file1.dat" holds what the reading wrote: the table taken meanwhile is the one it would load.
    table = &preload->table();
    rank::rankLoadedRecords(services, progress, *table, *topList);
  } else {
    loaded = std::make_unique<rank::RankTable>();
    table = loaded.get();
    rank::rankRecords(services, progress, *table, *topList);
  }

  bulletin::BulletinStyle& style = options.style;
  if (style.sauce) style.sauceDate = bulletin::sauceDate(services.clock);
  bulletin::writePlainBulletin(services, config.plainBulletinPath, config.bulletinHeading, *topList,
                               style);
  bulletin::writeAnsiBulletin(services, config.ansiBulletinPath, config.bulletinHeading, *topList,
                              style);
  bulletin::writePreviewCopy(services, config.bulletinHeading, *topList);
  if (!topOutputs.empty()) {
    rank::TopValues values;
    std::vector<std::optional<std::string>> placeAreas;
    if (areas) placeAreas = areas->placeAreas(*table, thinning.threshold());
    values.ranked = rank::rankedFiles(*topList, *table, placeAreas);
    values.heading = config.bulletinHeading;
    values.date = date;
    values.files = static_cast<std::uint64_t>(files);
    values.periodDays = options.periodDays;
    topOutputs.write(services, values);
  }
  if (state) state->write(services);
  // Both bulletins, the preview, the other outputs and the state are complete: together they
  // replace the old ones, and the preview shown is the one on disk.
  outputs.putInPlace();
  // A log says what the run did; a terminal showed it.
  if (!console.showsTerminal()) {
    report.summary = filesRead + "; " +
                     bulletinsOutcome(services, config.ansiBulletinPath, config.plainBulletinPath);
  }
  bulletin::showPreviewCopy(services);
  return report;
}

}  // namespace run
