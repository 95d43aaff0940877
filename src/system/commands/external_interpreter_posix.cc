#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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
      // A process group of its own, which a stop reaches whole: the command's own children too.
      setpgid(0, 0);
      // The program ignores these itself; the command gets them as usual. (A SIGINT or SIGHUP
      // that the program was started ignoring stays ignored for the command too.)
      signal(SIGPIPE, SIG_DFL);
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
    setpgid(child, child);  // as the child does, so that neither waits for the other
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

    Stop stop;
    int waitStatus = 0;
    bool ended = showOutput(output[0], child, stop, waitStatus);
    ::close(output[0]);
    if (!ended) waitFor(child, stop, waitStatus);
    if (!started) fail(what + std::strerror(startError));
  }

 private:
  using Clock = std::chrono::steady_clock;

  // A command still there this long after a stop was passed on gets SIGKILL, its group too; until
  // then the program looks this often (milliseconds) whether it has ended.
  static constexpr auto kKillAfter = std::chrono::seconds(2);
  static constexpr int kLookEvery = 10;

  // A stop passed on to the command's group, and when.
  struct Stop {
    bool passedOn = false;
    bool killed = false;
    Clock::time_point when;
  };

  // Passes a stop that has come on to the command's whole group, once.
  static void passOn(pid_t child, Stop& stop) {
    int signal = pendingSignal.load(std::memory_order_relaxed);
    if (stop.passedOn || signal == 0) return;
    if (::kill(-child, signal) < 0) ::kill(child, signal);
    stop.passedOn = true;
    stop.when = Clock::now();
  }

  static void killWhenOverdue(pid_t child, Stop& stop) {
    if (stop.killed || Clock::now() - stop.when < kKillAfter) return;
    if (::kill(-child, SIGKILL) < 0) ::kill(child, SIGKILL);
    stop.killed = true;
  }

  // True once the command has ended after a stop; what is left of its group (background jobs,
  // which a shell starts with SIGINT ignored) then gets SIGKILL before the command is reaped, so
  // that the group's number cannot have gone to another.
  static bool endedAfterStop(pid_t child, int& waitStatus) {
    siginfo_t info{};
    int result = waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT);
    if (result < 0 && errno == EINTR) return false;
    if (result == 0 && info.si_pid != child) return false;
    ::kill(-child, SIGKILL);
    while (result == 0 && waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    return true;
  }

  // Shows the command's output as it comes, until its end; after a stop, only until the command
  // itself has ended (whatever else still holds the pipe). Gives true when the command has been
  // waited for then.
  bool showOutput(int fd, pid_t child, Stop& stop, int& waitStatus) {
    char buffer[4096];
    for (;;) {
      if (breakPending()) passOn(child, stop);
      pollfd ready{fd, POLLIN, 0};
      int result;
      {
        ConsoleWait wait(console_);
        result = poll(&ready, 1, stop.passedOn ? kLookEvery : -1);
      }
      if (result < 0 && errno != EINTR) return false;
      if (result > 0) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EINTR)) return false;
        if (got > 0)
          console_.commandOutput(std::string_view(buffer, static_cast<std::size_t>(got)));
      }
      if (!stop.passedOn) continue;
      if (endedAfterStop(child, waitStatus)) {
        showWaiting(fd);
        return true;
      }
      killWhenOverdue(child, stop);
    }
  }

  // What the pipe holds already, once the command has ended after a stop.
  void showWaiting(int fd) {
    char buffer[4096];
    pollfd ready{fd, POLLIN, 0};
    for (int part = 0; part < 16 && poll(&ready, 1, 0) > 0; ++part) {
      ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got <= 0) return;
      console_.commandOutput(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
  }

  // Waits for the command's end; once a stop has been passed on, for at most kKillAfter before
  // its group gets SIGKILL.
  void waitFor(pid_t child, Stop& stop, int& waitStatus) {
    for (;;) {
      if (breakPending()) passOn(child, stop);
      if (stop.passedOn) {
        if (endedAfterStop(child, waitStatus)) return;
        {
          ConsoleWait wait(console_);
          poll(nullptr, 0, kLookEvery);
        }
        killWhenOverdue(child, stop);
        continue;
      }
      siginfo_t info{};
      int result;
      {
        ConsoleWait wait(console_);
        result = waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
      }
      if (result < 0 && errno == EINTR) continue;
      // A stop that came just before the wait began is passed on now, and the group ended.
      if (breakPending()) continue;
      while (result == 0 && waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
      }
      return;
    }
  }

  std::string comspec_;
  Console& console_;
};

}  // namespace

std::unique_ptr<CommandInterpreter> makeExternalInterpreter(std::string comspec, Console& console) {
  return std::make_unique<ExternalInterpreter>(std::move(comspec), console);
}

bool systemInterpreterIsCmdExe() { return false; }

}  // namespace sys
