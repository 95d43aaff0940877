#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "system/console/standard_output.h"

namespace sys {

struct StandardOutput::Host {
  int fd;
  bool broken = false;
  bool terminal;
};

StandardOutput::StandardOutput(int descriptor)
    : host_(std::make_unique<Host>(Host{descriptor, false, isatty(descriptor) == 1})) {}

StandardOutput::~StandardOutput() = default;

void StandardOutput::write(std::string_view bytes) {
  while (!host_->broken && !bytes.empty()) {
    ssize_t written = ::write(host_->fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      host_->broken = true;
    } else {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
}

// A terminal shows ECMA-48; there is no cell interface here.
CellConsole* StandardOutput::cells() { return nullptr; }

Console::Output StandardOutput::output() const {
  return host_->terminal ? Console::Output::kTerminal : Console::Output::kPlainText;
}

Glyphs StandardOutput::glyphs() const { return localeGlyphs(); }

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
  iovec* part = parts;
  int left = 4;
  while (left > 0) {
    ssize_t n = ::writev(STDERR_FILENO, part, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;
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
}

}  // namespace sys
