// The buffered bytes going to one file opened for writing, to the console when the file is a
// console device, or to memory. Appending is inline; the file system is called once per full buffer
// and at flush().
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace sys {

class Console;
class FileSystem;

class WriteStream {
 public:
  // Writes to `fd` of `fileSystem`; `name` is the file's name for messages.
  WriteStream(FileSystem& fileSystem, int fd, std::string name, std::size_t bufferSize);
  // Writes to the console (the devices "SCRN:" and "CONS:").
  WriteStream(Console& console, std::string name);
  // Collects the bytes in `memory` (a file that is put in place whole once complete).
  WriteStream(std::string& memory, std::string name);

  void append(std::string_view bytes) {
    if (bytes.size() <= static_cast<std::size_t>(end_ - position_)) {
      std::memcpy(position_, bytes.data(), bytes.size());
      position_ += bytes.size();
    } else {
      appendSlow(bytes);
    }
  }
  void append(char byte) {
    if (position_ == end_) flush();
    *position_++ = byte;
  }

  // Room for `size` bytes more where the stream collects them in memory (nothing otherwise).
  void reserve(std::size_t size);

  // The bytes that append() takes before it hands the buffer on.
  std::size_t room() const { return static_cast<std::size_t>(end_ - position_); }
  // Where the next bytes go, for a caller that puts at most room() bytes there itself and keeps
  // them with commit(the end of what it put).
  char* next() { return position_; }
  void commit(char* end) { position_ = end; }

  // Hands the buffered bytes to the file system (or the console). A write error is a Failure.
  void flush();

  const std::string& name() const { return name_; }

 private:
  void appendSlow(std::string_view bytes);

  FileSystem* fileSystem_ = nullptr;
  Console* console_ = nullptr;
  std::string* memory_ = nullptr;
  int fd_ = -1;
  std::string name_;
  // Left as it is made: a run that writes a few bytes touches only the pages it fills.
  std::unique_ptr<char[]> buffer_;
  char* position_;
  char* end_;
};

}  // namespace sys
