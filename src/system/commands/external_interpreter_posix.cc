#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system/ascii_case.h"
#include "system/break_key/break_key.h"
#include "system/commands/external_interpreter.h"
#include "system/console/console.h"
#include "system/failure.h"

namespace sys {
namespace {

class ExternalInterpreter : public CommandInterpreter {
 public:
  ExternalInterpreter(std::string comspec, Console& console)
      : comspec_(std::move(comspec)), console_(console) {}

  bool builtIn() const override { return false; }
  std::string name() const override { return comspec_; }

  void checkRunnable() const override {
    struct stat status {};
    int error = 0;
    if (::stat(comspec_.c_str(), &status) < 0) {
      error = errno;
    } else if (S_ISDIR(status.st_mode)) {
      error = EISDIR;
    } else if (!S_ISREG(status.st_mode) || ::access(comspec_.c_str(), X_OK) < 0) {
      error = EACCES;
    }
    if (error == 0) return;
    std::string message = "COMSPEC " + quoted(comspec_) + " cannot be run: " + std::strerror(error);
    // A DOS board's configuration may set COMSPEC to its own interpreter, which does not run here.
    std::string_view last = comspec_;
    last.remove_prefix(last.find_last_of("\\/") + 1);
    if (equalIgnoringCase(last, "command.com") || equalIgnoringCase(last, "cmd.exe")) {
      message += " (unset COMSPEC to use the built-in COPY and TYPE)";
    }
    fail(message);
  }

  void run(std::string_view commandLine) override {
    std::string what = "cannot start command interpreter " + quoted(comspec_) + ": ";
    int output[2], status[2];
    if (pipe2(output, O_CLOEXEC) < 0) fail(what + std::strerror(errno));
    if (pipe2(status, O_CLOEXEC) < 0) {
      int error = errno;
      ::close(output[0]);
      ::close(output[1]);
      fail(what + std::strerror(error));
    }
    std::string line(commandLine);
    pid_t child = fork();
    if (child < 0) {
      int error = errno;
      for (int fd : {output[0], output[1], status[0], status[1]}) ::close(fd);
      fail(what + std::strerror(error));
    }
    if (child == 0) {
      signal(SIGPIPE, SIG_DFL);
      signal(SIGINT, SIG_DFL);
      signal(SIGXFSZ, SIG_DFL);
      dup2(output[1], STDOUT_FILENO);
      dup2(output[1], STDERR_FILENO);
      const char* argv[] = {comspec_.c_str(), "/C", line.c_str(), nullptr};
      execv(comspec_.c_str(), const_cast<char* const*>(argv));
      int error = errno;
      ssize_t ignored = ::write(status[1], &error, sizeof error);
      (void)ignored;
      _exit(127);
    }
    ::close(output[1]);
    ::close(status[1]);

    int startError = 0;
    ssize_t n;
    {
      ConsoleWait wait(console_);
      do {
        n = ::read(status[0], &startError, sizeof startError);
      } while (n < 0 && errno == EINTR);
    }
    ::close(status[0]);
    bool started = n != static_cast<ssize_t>(sizeof startError);

    // The command's output as it comes; a stop signal is passed on to the command, whose end the
    // program then waits for.
    bool passedOn = false;
    char buffer[4096];
    for (;;) {
      ssize_t got;
      {
        ConsoleWait wait(console_);
        got = ::read(output[0], buffer, sizeof buffer);
      }
      if (got < 0 && errno == EINTR) {
        passOnStop(child, passedOn);
        continue;
      }
      if (got <= 0) break;
      console_.commandOutput(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
    ::close(output[0]);
    int waitStatus;
    for (;;) {
      int result;
      {
        ConsoleWait wait(console_);
        result = waitpid(child, &waitStatus, 0);
      }
      if (result >= 0 || errno != EINTR) break;
      passOnStop(child, passedOn);
    }
    if (!started) fail(what + std::strerror(startError));
  }

 private:
  // SIGTERM and SIGHUP end the run, so the command gets them too (once); the break key reaches
  // the command from the terminal itself.
  static void passOnStop(pid_t child, bool& passedOn) {
    int signal = pendingSignal.load(std::memory_order_relaxed);
    if (passedOn || (signal != SIGTERM && signal != SIGHUP)) return;
    ::kill(child, signal);
    passedOn = true;
  }

  std::string comspec_;
  Console& console_;
};

}  // namespace

std::unique_ptr<CommandInterpreter> makeExternalInterpreter(std::string comspec, Console& console) {
  return std::make_unique<ExternalInterpreter>(std::move(comspec), console);
}

}  // namespace sys
