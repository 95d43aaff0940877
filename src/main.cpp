// zelvorin CONFIG-FILE: ranks the most downloaded files of a board's file listing and writes the
// plain and colour bulletins of the top 30.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "run/run_sequence.h"
#include "system/break_key.h"
#include "system/command_tail.h"
#include "system/console_watch.h"
#include "system/services.h"
#include "system/waiting_file_system.h"

int main(int argc, char** argv) {
  // A terminal that goes away or a file-size limit must end in a reported failure, not a signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  sys::installBreakHandler();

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
