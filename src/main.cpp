// zelvorin CONFIG-FILE: ranks the most downloaded files of a board's file listing and writes the
// plain and colour bulletins of the top 30.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>

#include "run/run_sequence.h"
#include "system/break_key.h"
#include "system/command_tail.h"
#include "system/console_watch.h"
#include "system/services.h"
#include "system/waiting_file_system.h"

namespace {

// Sets up the services of the host and runs the program with them.
int runOnThisHost(int argc, char** argv) {
  sys::FdSink sink(STDOUT_FILENO);
  sys::Console console(
      sink,
      isatty(STDOUT_FILENO) ? sys::Console::Output::kTerminal : sys::Console::Output::kPlainText,
      sys::localeGlyphs());
  sys::WaitingFileSystem fileSystem(sys::hostFileSystem(), console);
  sys::Files files(fileSystem, console);
  files.mapDrives(sys::DriveMap::fromEnvironment());
  auto interpreter = sys::makeInterpreter(std::getenv("COMSPEC"), files, console);
  sys::Services services{console, files, *interpreter};
  sys::ConsoleWatch watch(console);
  return run::runProgram(services, sys::commandTail(argc, argv));
}

}  // namespace

int main(int argc, char** argv) {
  // A terminal that goes away or a file-size limit must end in a reported failure, not a signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  sys::installBreakHandler();
  try {
    return runOnThisHost(argc, argv);
  } catch (const std::bad_alloc&) {
  } catch (const std::system_error&) {
    // The watch's thread could not be started: its stack is memory too.
  }
  std::fputs("zelvorin: out of memory\n", stderr);
  return 1;
}
