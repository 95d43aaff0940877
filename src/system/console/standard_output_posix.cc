#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "system/break_key/break_key.h"
#include "system/console/standard_output.h"

namespace sys {
namespace {

using Clock = std::chrono::steady_clock;

// How often a write that the terminal does not take looks whether to give up.
constexpr int kPollMilliseconds = 5;

// When writes to a terminal are given up (clock ticks), or the largest value while no limit is set.
std::atomic<Clock::rep> giveUpAt{Clock::time_point::max().time_since_epoch().count()};

bool givingUp() {
  return breakPending() || Clock::now().time_since_epoch().count() >= giveUpAt.load();
}

// A descriptor of its own for the terminal behind `fd`, that does not wait (O_NONBLOCK), so that
// a write to a stopped terminal can be given up. Opened anew, so that the terminal's other users
// (the shell) keep theirs as it was. -1 when `fd` is no terminal or it cannot be opened.
int nonBlockingTwin(int fd) {
  if (isatty(fd) != 1) return -1;
  char name[256];
  if (ttyname_r(fd, name, sizeof name) != 0) return -1;
  int twin = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (twin < 0) return -1;
  struct stat a {
  }, b{};
  if (fstat(fd, &a) != 0 || fstat(twin, &b) != 0 || a.st_rdev != b.st_rdev) {
    ::close(twin);
    return -1;
  }
  return twin;
}

// Standard error's twin, made with standard output's, used without allocating.
int errorTwin = -1;

// Writes the parts to `fd`: gives false when a part was not written, because the writes were
// given up (a terminal's twin that takes nothing) or failed.
bool writeAll(int fd, iovec* part, int left) {
  while (left > 0) {
    ssize_t n = ::writev(fd, part, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      if ((errno != EAGAIN && errno != EWOULDBLOCK) || givingUp()) return false;
      pollfd ready{fd, POLLOUT, 0};
      poll(&ready, 1, kPollMilliseconds);
      continue;
    }
    // Past what was written, part by part.
    auto done = static_cast<std::size_t>(n);
    while (left > 0 && done >= part->iov_len) {
      done -= part->iov_len;
      ++part;
      --left;
    }
    if (left > 0) {
      part->iov_base = static_cast<char*>(part->iov_base) + done;
      part->iov_len -= done;
    }
  }
  return true;
}

}  // namespace

struct StandardOutput::Host {
  int fd;
  bool broken = false;
  bool terminal;
  int twin = -1;  // the terminal's descriptor that does not wait
  bool tookAll = true;
};

StandardOutput::StandardOutput(int descriptor)
    : host_(std::make_unique<Host>(Host{descriptor, false, isatty(descriptor) == 1})) {
  host_->twin = nonBlockingTwin(descriptor);
  if (errorTwin < 0) errorTwin = nonBlockingTwin(STDERR_FILENO);
}

StandardOutput::~StandardOutput() {
  if (host_->twin >= 0) ::close(host_->twin);
}

void StandardOutput::write(std::string_view bytes) {
  if (host_->broken) return;
  iovec part{const_cast<char*>(bytes.data()), bytes.size()};
  host_->tookAll = writeAll(host_->twin >= 0 ? host_->twin : host_->fd, &part, 1);
  // A terminal that took nothing in time is given the next write; any other failure is for good.
  if (!host_->tookAll && (host_->twin < 0 || !givingUp())) host_->broken = true;
}

bool StandardOutput::tookAll() const { return host_->tookAll; }
// A terminal shows ECMA-48; there is no cell interface here.
CellConsole* StandardOutput::cells() { return nullptr; }

Console::Output StandardOutput::output() const {
  return host_->terminal ? Console::Output::kTerminal : Console::Output::kPlainText;
}

Glyphs StandardOutput::glyphs() const { return localeGlyphs(); }

void limitTerminalWrites(std::chrono::milliseconds limit) {
  giveUpAt.store((Clock::now() + limit).time_since_epoch().count());
}

void writeOutputText(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void writeErrorLine(std::string_view first, std::string_view second, std::string_view third) {
  iovec parts[4] = {{const_cast<char*>(first.data()), first.size()},
                    {const_cast<char*>(second.data()), second.size()},
                    {const_cast<char*>(third.data()), third.size()},
                    {const_cast<char*>("\n"), 1}};
  writeAll(errorTwin >= 0 ? errorTwin : STDERR_FILENO, parts, 4);
}

}  // namespace sys
