/*
 * Hands out one text in memory through a single descriptor; rewind, open and read share one
 * position, so opening again also starts an earlier reader over.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bench {

int MemoryFileSystem::open(const std::string&, OpenMode mode, mode_t, LastPart) {
  return mode == OpenMode::kRead ? rewind() : -EROFS;
}

ssize_t MemoryFileSystem::read(int fd, char* data, std::size_t size) {
  if (fd != kFd) return -EBADF;
  // At the end n is 0, which the caller sees as end of file; position_ never passes the size, so
  // the subtraction cannot wrap.
  std::size_t n = std::min(size, contents_.size() - position_);
  std::memcpy(data, contents_.data() + position_, n);
  position_ += n;
  return static_cast<ssize_t>(n);
}

ssize_t MemoryFileSystem::write(int, const char*, std::size_t) { return -EROFS; }

int MemoryFileSystem::close(int fd) { return fd == kFd ? 0 : -EBADF; }

int MemoryFileSystem::status(const std::string&, sys::FileStatus& result) {
  result = sys::FileStatus{.exists = true, .regular = true, .directory = false, .mode = 0444};
  return 0;
}

}  // namespace bench
