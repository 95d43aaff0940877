/*
 * Gathers bytes in one buffer and passes them on, in order, to the single destination its
 * constructor set. The inline append() falls back to appendSlow() when the bytes do not fit, and
 * flush() picks the destination by which pointer is set. Destruction flushes nothing, so the last
 * bytes need a final flush().
 */
#include "system/files/write_stream.h"

#include <cerrno>
#include <cstring>

#include "system/break_key/break_key.h"
#include "system/console/console.h"
#include "system/failure.h"
#include "system/file_system/failure_reason.h"
#include "system/file_system/file_system.h"

namespace sys {

WriteStream::WriteStream(FileSystem& fileSystem, int fd, std::string name, std::size_t bufferSize)
    : fileSystem_(&fileSystem),
      fd_(fd),
      name_(std::move(name)),
      buffer_(std::make_unique_for_overwrite<char[]>(bufferSize)) {
  position_ = buffer_.get();
  end_ = buffer_.get() + bufferSize;
}

WriteStream::WriteStream(Console& console, std::string name)
    : console_(&console),
      name_(std::move(name)),
      buffer_(std::make_unique_for_overwrite<char[]>(512)) {
  position_ = buffer_.get();
  end_ = buffer_.get() + 512;
}

WriteStream::WriteStream(std::string& memory, std::string name)
    : memory_(&memory),
      name_(std::move(name)),
      buffer_(std::make_unique_for_overwrite<char[]>(4096)) {
  position_ = buffer_.get();
  end_ = buffer_.get() + 4096;
}

void WriteStream::flush() {
  std::size_t size = static_cast<std::size_t>(position_ - buffer_.get());
  // Emptied before the hand-over, so bytes whose write fails are not sent again by a later
  // flush().
  position_ = buffer_.get();
  if (size == 0) return;
  if (console_ != nullptr) {
    console_->commandOutput(std::string_view(buffer_.get(), size));
    return;
  }
  if (memory_ != nullptr) {
    memory_->append(buffer_.get(), size);
    return;
  }
  ssize_t n = fileSystem_->write(fd_, buffer_.get(), size);
  // If checkBreak() returns, the interrupted write still ends in the Failure below.
  if (n == -EINTR) checkBreak();
  if (n < 0) fail("cannot write " + quoted(name_) + ": " + errorText(static_cast<int>(n)));
}

void WriteStream::reserve(std::size_t size) {
  // Buffered bytes count too, as they reach the string first: 100 there, 50 buffered and 1000 to
  // come reserve 1150.
  if (memory_ != nullptr) memory_->reserve(memory_->size() + (position_ - buffer_.get()) + size);
}

void WriteStream::appendSlow(std::string_view bytes) {
  // Bytes collected in memory go there at once when they would fill the buffer anyway.
  if (memory_ != nullptr && bytes.size() >= static_cast<std::size_t>(end_ - buffer_.get())) {
    // Earlier bytes go first, to keep the order.
    flush();
    memory_->append(bytes);
    return;
  }
  while (!bytes.empty()) {
    // With 500 of 512 bytes filled, 600 more go as 12, 512 and 76; a buffer filled exactly waits
    // for the next byte or flush().
    if (position_ == end_) flush();
    std::size_t room = static_cast<std::size_t>(end_ - position_);
    std::size_t part = bytes.size() < room ? bytes.size() : room;
    std::memcpy(position_, bytes.data(), part);
    position_ += part;
    bytes.remove_prefix(part);
  }
}

}  // namespace sys
