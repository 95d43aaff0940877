// The run's one failure rule: any failure ends the run at once, with files closed as they stand.
#include "run/run_program.h"

#include <chrono>
#include <new>

#include "run/folder_owner.h"
#include "run/options.h"
#include "run/run_sequence.h"
#include "system/break_key/break_key.h"
#include "system/console/console.h"
#include "system/console/standard_output.h"
#include "system/failure.h"
#include "system/files/files.h"
#include "system/output_set/output_set.h"

namespace run {
namespace {

using sys::Failure;

// Made before it is needed: once memory has run out, making it might fail.
const Failure kOutOfMemory("out of memory");

// How long the last screen, the terminal's reset and the message of a stopped run may wait for a
// terminal that takes nothing, so that the stop ends the run within 100 ms.
constexpr std::chrono::milliseconds kLastWrites{80};

// The end of a run that a failure, the break key or a stop signal cut short. Each step is done
// as far as it can be: nothing may stop the report.
int endEarly(sys::Services& services, const Failure& failure,
             const std::vector<std::string>& repairs) noexcept {
  sys::Console& console = services.console;
  bool stop = failure.kind() == Failure::Kind::kBreak || failure.kind() == Failure::Kind::kStopped;
  // A stop ends the run also when the terminal takes nothing (stopped with XOFF): what is left to
  // show gets this long.
  if (stop) sys::limitTerminalWrites(kLastWrites);
  sys::clearBreak();
  try {
    services.files.closeAll();
    services.outputs.discard();
  } catch (...) {
  }
  try {
    if (failure.kind() == Failure::Kind::kBreak) {
      sys::discardPendingInput();
      console.writeTextAtEnd("*Break*");
    } else if (console.showsTerminal() && console.screen().column != 1) {
      // On a terminal the message starts on a fresh row below the cursor, under the progress rows.
      console.lineEnd();
    }
  } catch (...) {
  }
  try {
    console.finish();
  } catch (...) {
  }
  // What the run mended of the runs before it stays mended: it is reported whatever comes next.
  for (const std::string& repair : repairs) sys::writeErrorLine("zelvorin: warning: ", repair);
  // Once the bulletins are in place the exit status no longer says they are old.
  bool replaced = services.outputs.outputsReplaced();
  if (failure.kind() == Failure::Kind::kBreak) {
    if (replaced) sys::writeErrorLine("zelvorin: the bulletins were replaced");
    return 130;
  }
  sys::writeErrorLine("zelvorin: ", failure.message(),
                      replaced ? " (the bulletins were replaced)" : "");
  if (failure.kind() == Failure::Kind::kUsage) sys::writeErrorLine(kUsageLine);
  return failure.kind() == Failure::Kind::kStopped ? 128 + failure.signal() : 1;
}

}  // namespace

int runProgram(sys::Services& services, const std::vector<std::string>& arguments) {
  std::vector<std::string> repairs;
  try {
    CommandLine commandLine = parseCommandLine(arguments);
    if (commandLine.has("--help")) {
      sys::writeOutputText(helpText());
      return 0;
    }
    if (commandLine.has("--version")) {
      sys::writeOutputText(std::string(kVersionLine) + "\n");
      return 0;
    }
    // Before anything is opened: every file the run makes is then the folder owner's.
    workAsFolderOwner(services);
    RunReport report = runSequence(services, commandLine, repairs);
    services.files.closeAll();
    services.outputs.keep();
    services.console.finish();
    // After the final screen: a log then ends with what the sysop should fix, and what the run
    // did.
    for (const std::string& repair : repairs) sys::writeErrorLine("zelvorin: warning: ", repair);
    for (const std::string& warning : report.warnings) {
      sys::writeErrorLine("zelvorin: warning: ", warning);
    }
    for (const std::string& note : report.notes) sys::writeErrorLine("zelvorin: ", note);
    if (!report.summary.empty()) sys::writeOutputText("zelvorin: " + report.summary + "\n");
    return 0;
  } catch (const Failure& failure) {
    return endEarly(services, failure, repairs);
  } catch (const std::bad_alloc&) {
    return endEarly(services, kOutOfMemory, repairs);
  }
}

}  // namespace run
