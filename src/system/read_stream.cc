#include "system/read_stream.h"

#include <cerrno>
#include <cstring>

#include "system/break_key.h"
#include "system/failure.h"
#include "system/file_system.h"

namespace sys {

ReadStream::ReadStream(FileSystem& fileSystem, int fd, std::string name, std::size_t bufferSize)
    : fileSystem_(fileSystem), fd_(fd), name_(std::move(name)), buffer_(bufferSize) {
  position_ = limit_ = buffer_.data();
}

bool ReadStream::refill() {
  position_ = limit_ = buffer_.data();
  if (finished_) return false;
  // Once per buffer, so that a source that never ends a line (such as /dev/zero) still notices
  // the break key.
  checkBreak();
  ssize_t n;
  // A read from a pipe or a terminal may wait; the break key ends the wait.
  while ((n = fileSystem_.read(fd_, buffer_.data(), buffer_.size())) == -EINTR) checkBreak();
  if (n < 0) fail("cannot read " + quoted(name_) + ": " + std::strerror(static_cast<int>(-n)));
  if (n == 0) {
    finished_ = true;
    return false;
  }
  limit_ = buffer_.data() + n;
  // A Ctrl-Z ends the readable data: nothing at or after it is ever delivered.
  if (void* ctrlZ = std::memchr(buffer_.data(), 0x1A, static_cast<std::size_t>(n))) {
    limit_ = static_cast<char*>(ctrlZ);
    finished_ = true;
  }
  return position_ != limit_;
}

}  // namespace sys
