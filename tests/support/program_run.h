// Runs the built zelvorin as a child process in a given directory, with a given environment,
// and collects what it wrote and its exit status.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  int exitStatus = -1;  // -1 when it ended by a signal
  int signal = 0;
  std::string standardOutput;
  std::string standardError;
};

// On Windows the environment starts from the test's own, and a run with limits or as another user
// cannot be started.
struct ProgramOptions {
  std::string directory;                           // the current directory of the run
  std::vector<std::string> arguments;              // after the program name
  std::map<std::string, std::string> environment;  // over PATH and LANG=C
  long fileSizeLimit = -1;                         // RLIMIT_FSIZE in bytes when 0 or more
  std::vector<std::string> unset;                  // variables left out (such as LANG)
  // When not empty, standard output goes to this file instead of a pipe (and standard error too,
  // with `errorsToOutputFile`, as in a cron job's log).
  std::string outputFile;
  bool errorsToOutputFile = false;
  long addressSpaceLimit = -1;  // RLIMIT_AS in bytes when 0 or more
  // Run as the user and group 65534 (nobody), so that a test run as root meets permissions. The
  // exit status 125 then says the user could not be changed.
  bool unprivileged = false;
  // Run as the user and group with these ids (root only) when 0 or more, with no supplementary
  // groups; exit status 125 then says the user could not be changed.
  long userId = -1;
  long groupId = -1;
  // Words before the program on its command line, such as a tracer and its options.
  std::vector<std::string> wrapper;
  // Signals the program starts with ignored, as nohup starts it with SIGHUP.
  std::vector<int> ignoredSignals;
  // Standard input is a pipe that RunningProgram::writeInput feeds, else the null device.
  bool inputPipe = false;
};

// A run that has been started and not yet waited for.
class RunningProgram {
 public:
  RunningProgram(const std::string& binary, const ProgramOptions& options);
  ~RunningProgram();  // waits for it if nobody did
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  int pid() const { return pid_; }
  // Writes `bytes` to its standard input (with ProgramOptions::inputPipe); false once it has
  // gone.
  bool writeInput(const std::string& bytes);
  // Ends its standard input.
  void closeInput();
  // Collects what it wrote and waits for its end.
  ProgramResult wait();

 private:
  struct Host;  // the host's handles of the process and its pipes
  std::unique_ptr<Host> host_;
  int pid_ = -1;
  bool waited_ = false;
};

// Gives the file or folder at `path` to the user and group that an unprivileged run works as
// (ProgramOptions::unprivileged); false when it cannot be given (not root, or Windows).
bool giveToUnprivilegedUser(const std::string& path);

ProgramResult runZelvorin(const ProgramOptions& options);
// The same with the options most runs need.
ProgramResult runZelvorin(const std::string& directory, const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment = {},
                          long fileSizeLimit = -1);
// The same with the program at `binary`, such as an installed copy.
ProgramResult runZelvorinAt(const std::string& binary, const ProgramOptions& options);

// The path of the built program, or the one the environment variable ZELVORIN_TEST_PROGRAM
// names.
std::string zelvorinBinary();

// A CR LF configuration file's bytes from its four lines.
std::string configText(const std::string& listing, const std::string& heading,
                       const std::string& ansiPath, const std::string& plainPath);

}  // namespace testing_support
