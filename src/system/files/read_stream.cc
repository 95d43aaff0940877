#include "system/files/read_stream.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "system/break_key/break_key.h"
#include "system/failure.h"
#include "system/file_system/failure_reason.h"
#include "system/file_system/file_system.h"

namespace sys {

ReadStream::ReadStream(FileSystem& fileSystem, int fd, std::string name, std::size_t bufferSize)
    : fileSystem_(fileSystem),
      fd_(fd),
      name_(std::move(name)),
      buffer_(std::make_unique_for_overwrite<char[]>(bufferSize)),
      bufferSize_(bufferSize) {
  position_ = limit_ = buffer_.get();
}

bool ReadStream::refill() {
  position_ = limit_ = buffer_.get();
  readMore();
  return position_ != limit_;
}

void ReadStream::readMore() {
  if (finished_) return;
  // Once per buffer, so that a source that never ends a line (such as /dev/zero) still notices
  // the break key.
  checkBreak();
  char* end = buffer_.get() + bufferSize_;
  ssize_t n;
  // A read from a pipe or a terminal may wait; the break key ends the wait.
  while ((n = fileSystem_.read(fd_, limit_, static_cast<std::size_t>(end - limit_))) == -EINTR) {
    checkBreak();
  }
  if (n < 0) fail("cannot read " + quoted(name_) + ": " + errorText(static_cast<int>(n)));
  if (n == 0) {
    finished_ = true;
    return;
  }
  // A Ctrl-Z ends the readable data: nothing at or after it is ever delivered.
  if (void* ctrlZ = std::memchr(limit_, 0x1A, static_cast<std::size_t>(n))) {
    afterCtrlZ_ = static_cast<char*>(ctrlZ) + 1;
    afterCtrlZEnd_ = limit_ + n;
    limit_ = static_cast<char*>(ctrlZ);
    finished_ = true;
    return;
  }
  limit_ += n;
}

std::uint64_t ReadStream::readAfterCtrlZ(bool& more) {
  more = false;
  std::uint64_t count = 0;
  auto look = [&](const char* from, const char* to) {
    count += static_cast<std::uint64_t>(to - from);
    for (const char* p = from; p < to && !more; ++p) more = *p != ' ' && *p != '\r' && *p != '\n';
  };
  if (afterCtrlZ_ == nullptr) return 0;
  look(afterCtrlZ_, afterCtrlZEnd_);
  // The rest of the file.
  std::vector<char> rest(1 << 16);
  for (;;) {
    ssize_t n;
    while ((n = fileSystem_.read(fd_, rest.data(), rest.size())) == -EINTR) checkBreak();
    if (n < 0) fail("cannot read " + quoted(name_) + ": " + errorText(static_cast<int>(n)));
    if (n == 0) return count;
    look(rest.data(), rest.data() + n);
  }
}

int ReadStream::readRun(std::string& run, const RunStops& stops, std::size_t limit) {
  for (;;) {
    std::size_t size = available();
    if (size == 0) return kEnd;
    const char* data = position_;
    std::size_t i = 0;
    while (i < size && !stops(data[i]) && data[i] != '\0') ++i;
    run.append(data, i);
    if (run.size() > limit) {
      advance(i);
      return kLong;
    }
    if (i == size) {
      advance(i);
      continue;
    }
    char c = data[i];
    advance(i + 1);
    if (c != '\0') return static_cast<unsigned char>(c);
  }
}

bool ReadStream::startsWith(std::string_view prefix) {
  while (static_cast<std::size_t>(limit_ - position_) < prefix.size() && !finished_) {
    // Keep what is buffered at the front and read more after it.
    std::size_t have = static_cast<std::size_t>(limit_ - position_);
    std::memmove(buffer_.get(), position_, have);
    position_ = buffer_.get();
    limit_ = position_ + have;
    readMore();
  }
  return static_cast<std::size_t>(limit_ - position_) >= prefix.size() &&
         std::memcmp(position_, prefix.data(), prefix.size()) == 0;
}

}  // namespace sys
