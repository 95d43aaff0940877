// zelvorin CONFIG-FILE: ranks the most downloaded files of a board's file listing and writes the
// plain and colour bulletins of the top 30.
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "run/run_program.h"
#include "run/run_sequence.h"
#include "system/break_key/break_key.h"
#include "system/command_line/environment.h"
#include "system/command_line/program_arguments.h"
#include "system/commands/choose_interpreter.h"
#include "system/commands/command_interpreter.h"
#include "system/console/console.h"
#include "system/console/console_watch.h"
#include "system/console/standard_output.h"
#include "system/date/clock.h"
#include "system/file_system/waiting_file_system.h"
#include "system/files/files.h"
#include "system/output_set/output_set.h"
#include "system/services.h"
#include "system/user/run_user.h"

namespace {

// Sets up the services of the host and runs the program with them.
int runOnThisHost(int argc, char** argv) {
  sys::StandardOutput standardOutput;
  sys::Console console(standardOutput, standardOutput.output(), standardOutput.glyphs());
  sys::WaitingFileSystem fileSystem(sys::hostFileSystem(), console);
  sys::OutputSet outputs(fileSystem);
  sys::Files files(fileSystem, console, outputs);
  files.mapDrives(sys::DriveMap::fromEnvironment());
  std::optional<std::string> comspec = sys::environmentVariable("COMSPEC");
  auto interpreter = sys::makeInterpreter(comspec ? comspec->c_str() : nullptr, files, console);
  sys::HostClock clock(sys::environmentVariable(std::string(sys::kTestTimeVariable)));
  sys::Services services{console, files, outputs, *interpreter, sys::hostRunUser(), clock};
  sys::ConsoleWatch watch(console);
  return run::runProgram(services, sys::programArguments(argc, argv));
}

}  // namespace

int main(int argc, char** argv) {
  // The break key and the stop signals; a terminal that goes away or a file-size limit must end
  // in a reported failure, not in a signal.
  sys::installBreakHandler();
  try {
    return runOnThisHost(argc, argv);
  } catch (const std::bad_alloc&) {
  } catch (const std::system_error&) {
    // The watch's thread could not be started: its stack is memory too.
  }
  sys::writeErrorLine("zelvorin: out of memory");
  return 1;
}
