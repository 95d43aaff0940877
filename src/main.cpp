// zelvorin CONFIG-FILE: ranks the most downloaded files of a board's file listing and writes the
// plain and colour bulletins of the top 30.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "run/run_sequence.h"
#include "text/break_key.h"
#include "text/command_tail.h"
#include "text/services.h"

int main(int argc, char** argv) {
  // A terminal that goes away or a file-size limit must end in a reported failure, not a signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  text::installBreakHandler();

  text::FdSink sink(STDOUT_FILENO);
  text::Console console(sink, text::localeIsUtf8());
  text::Files files(text::hostFileSystem(), console);
  auto interpreter = text::makeInterpreter(std::getenv("COMSPEC"), files, console);
  text::Services services{console, files, *interpreter};
  return run::runProgram(services, text::commandTail(argc, argv));
}
