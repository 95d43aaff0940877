// Runs the program on POSIX: fork and exec, its standard output and error through pipes.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "support/program_run.h"

namespace testing_support {

// The ids are the ones the constructor below switches to for `unprivileged`, and the two must stay
// the same for the run to own what it was given.
bool giveToUnprivilegedUser(const std::string& path) {
  return geteuid() == 0 && chown(path.c_str(), 65534, 65534) == 0;
}

// A descriptor of -1 means that there is none or that it has been closed.
struct RunningProgram::Host {
  int out = -1, err = -1;
  int in = -1;  // the write end of standard input's pipe, with ProgramOptions::inputPipe
};

// The words and variables are made before the fork, which leaves the child little but system calls
// until it becomes the program. A child that fails on the way ends with a status of its own: 125
// for the output file or the user, 126 for the directory, 127 when the program could not be
// started.
RunningProgram::RunningProgram(const std::string& binary, const ProgramOptions& options)
    : host_(std::make_unique<Host>()) {
  int out[2], err[2], in[2] = {-1, -1};
  if (pipe(out) < 0 || pipe(err) < 0) throw std::runtime_error("pipe failed");
  if (options.inputPipe && pipe(in) < 0) throw std::runtime_error("pipe failed");
  // Later steps win: the run's variables replace the defaults, and `unset` removes a name even
  // when `environment` has set it.
  std::map<std::string, std::string> variables = {{"PATH", "/usr/bin:/bin"}, {"LANG", "C"}};
  for (const auto& [key, value] : options.environment) variables[key] = value;
  for (const std::string& key : options.unset) variables.erase(key);
  std::vector<std::string> env;
  for (const auto& [key, value] : variables) env.push_back(key + "=" + value);
  std::vector<std::string> words = options.wrapper;
  words.push_back(binary);
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  // These are pointers into the strings of `words`, which must not change from here on. The null
  // pointer ends the list, as exec requires.
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (options.outputFile.empty()) {
      dup2(out[1], 1);
    } else {
      int file = open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (file < 0) _exit(125);
      dup2(file, 1);
    }
    // Standard error is set after standard output, because with `errorsToOutputFile` it copies
    // what descriptor 1 has become by now.
    dup2(options.errorsToOutputFile ? 1 : err[1], 2);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(options.inputPipe ? in[0] : devnull, 0);
    // A child that kept the write end of its own input would never see that input end. The -1
    // entries of an unused pipe, and descriptors 0 to 2, are passed over.
    for (int fd : {out[0], out[1], err[0], err[1], in[0], in[1], devnull}) {
      if (fd > 2) close(fd);
    }
    // A relative output file was opened before this, so it lies in the test's directory, not in
    // the run's. The change also comes before the user's, so it is made with the test's own
    // rights.
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    // Soft and hard limit are set alike, so a program without privileges cannot raise its limit
    // again.
    if (options.fileSizeLimit >= 0) {
      struct rlimit limit {
        static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)
      };
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.addressSpaceLimit >= 0) {
      struct rlimit limit {
        static_cast<rlim_t>(options.addressSpaceLimit),
            static_cast<rlim_t>(options.addressSpaceLimit)
      };
      setrlimit(RLIMIT_AS, &limit);
    }
    // The groups go before the user id, because after setuid the process has no right left to
    // change them.
    if (options.unprivileged &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(125);
    }
    if (options.userId >= 0 &&
        (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(options.groupId)) != 0 ||
         setuid(static_cast<uid_t>(options.userId)) != 0)) {
      _exit(125);
    }
    // Ignored signals stay ignored across exec, and the test may itself ignore SIGPIPE (see
    // below). The defaults are put back first, so that `ignoredSignals` can still name either of
    // these two.
    signal(SIGINT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    for (int ignored : options.ignoredSignals) signal(ignored, SIG_IGN);
    if (options.wrapper.empty()) {
      execve(binary.c_str(), argv.data(), envp.data());
    } else {
      // A wrapper such as a tracer may be a bare name, which execvpe looks up in PATH; the program
      // itself is started by its path exactly.
      execvpe(argv[0], argv.data(), envp.data());
    }
    _exit(127);
  }
  // As long as the parent held these write ends, wait() would never see the end of the output.
  close(out[1]);
  close(err[1]);
  // The write end is also marked close-on-exec, since a run started later would otherwise hold it
  // open and keep this one's input from ending.
  if (options.inputPipe) {
    close(in[0]);
    // A write after the program has gone fails instead of ending the test.
    fcntl(in[1], F_SETFD, FD_CLOEXEC);
    signal(SIGPIPE, SIG_IGN);
  }
  pid_ = child;
  host_->out = out[0];
  host_->err = err[0];
  host_->in = in[1];
}

RunningProgram::~RunningProgram() {
  if (!waited_) wait();
}

// A pipe may take only part of the bytes, so the loop goes on from `done`; an interrupted write is
// tried again. Writing nothing succeeds.
bool RunningProgram::writeInput(const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(host_->in, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void RunningProgram::closeInput() {
  if (host_->in >= 0) close(host_->in);
  host_->in = -1;
}

// The input is closed before anything is read, because a program that reads its input to the end
// would otherwise never finish.
ProgramResult RunningProgram::wait() {
  waited_ = true;
  closeInput();
  ProgramResult result;
  // Both pipes are watched together. Reading one to its end first could hang, with the program
  // blocked on the other once that was full.
  pollfd fds[2] = {{host_->out, POLLIN, 0}, {host_->err, POLLIN, 0}};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        // poll passes over a negative descriptor, so a finished pipe stays in the array without
        // waking the loop again.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.standardOutput : result.standardError).append(buffer, n);
      }
    }
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  // Only one of the two applies: an end by a signal leaves exitStatus at -1, a normal end leaves
  // signal at 0.
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace testing_support
