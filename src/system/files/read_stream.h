// The buffered bytes of one file opened for reading, up to its readable end: the physical end of
// the file or its first Ctrl-Z byte, whichever comes first. Byte access is inline; the file system
// is called once per buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sys {

class FileSystem;

// The bytes that end a run of ReadStream::readRun.
class RunStops {
 public:
  constexpr explicit RunStops(std::string_view bytes) {
    for (char c : bytes) stops_[static_cast<unsigned char>(c)] = true;
  }
  constexpr bool operator()(char c) const { return stops_[static_cast<unsigned char>(c)]; }

 private:
  std::array<bool, 256> stops_{};
};

class ReadStream {
 public:
  static constexpr int kEnd = -1;
  static constexpr int kLong = -2;  // readRun: the run grew longer than its limit

  // Reads from `fd` of `fileSystem`; `name` is the file's name for messages.
  ReadStream(FileSystem& fileSystem, int fd, std::string name, std::size_t bufferSize);

  // The next byte (0 to 255) without consuming it, or kEnd at the end of the readable data.
  int peek() {
    if (position_ == limit_ && !refill()) return kEnd;
    return static_cast<unsigned char>(*position_);
  }

  // The next byte, consumed, or kEnd.
  int get() {
    if (position_ == limit_ && !refill()) return kEnd;
    return static_cast<unsigned char>(*position_++);
  }

  bool atEnd() { return peek() == kEnd; }

  // The bytes already buffered and not yet consumed; empty only at the end of the data.
  // Consume some of them with advance().
  const char* data() {
    if (position_ == limit_) refill();
    return position_;
  }
  std::size_t available() {
    if (position_ == limit_) refill();
    return static_cast<std::size_t>(limit_ - position_);
  }
  void advance(std::size_t count) { position_ += count; }

  // Appends to `run` the bytes up to the first one of `stops` and consumes that one; a zero byte
  // is dropped wherever it stands. Gives the stop, kEnd when the data end first, or kLong once
  // `run` holds more than `limit` bytes (the bytes after those appended not yet consumed).
  int readRun(std::string& run, const RunStops& stops, std::size_t limit);

  // True once the readable data have ended at a Ctrl-Z rather than at the file's physical end.
  bool endedAtCtrlZ() const { return afterCtrlZ_ != nullptr; }
  // Once the data have ended at a Ctrl-Z: reads what follows it to the physical end, and gives
  // the number of bytes after it; `more` tells whether any of them is other than a blank, a CR or
  // an LF. A read error is a Failure.
  std::uint64_t readAfterCtrlZ(bool& more);

  // True when the next bytes are `prefix` (at most a few bytes); consumes nothing.
  bool startsWith(std::string_view prefix);

  // The byte-order mark a Windows editor may put at the start of a file saved as UTF-8.
  static constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  // Passes over a UTF-8 byte-order mark where the next bytes are one (at the start of a file).
  void skipUtf8Mark() {
    if (startsWith(kUtf8Mark)) advance(kUtf8Mark.size());
  }

  const std::string& name() const { return name_; }

 private:
  // Reads the next buffer; false at the end of the readable data. A read error is a Failure.
  bool refill();
  // Reads once more into the buffer after the bytes it holds.
  void readMore();

  FileSystem& fileSystem_;
  int fd_;
  std::string name_;
  // Left as it is made: a short file touches only the pages it fills.
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferSize_;
  char* position_;
  char* limit_;
  bool finished_ = false;  // physical end or Ctrl-Z reached
  // The bytes read after the Ctrl-Z that ended the data, in the buffer beyond them.
  const char* afterCtrlZ_ = nullptr;
  const char* afterCtrlZEnd_ = nullptr;
};

}  // namespace sys
