// One read-only file in memory in front of the host's file system, so that the benchmarks time
// the readers and not the kernel: every name opens that file; the calls a reader does not make
// pass on to the host.
#pragma once

#include <string>
#include <string_view>

#include "system/file_system/forwarding_file_system.h"

namespace bench {

class MemoryFileSystem : public sys::ForwardingFileSystem {
 public:
  explicit MemoryFileSystem(std::string_view contents)
      : ForwardingFileSystem(sys::hostFileSystem()), contents_(contents) {}

  // Starts the file over from its first byte; gives its descriptor.
  int rewind() {
    position_ = 0;
    return kFd;
  }

  int open(const std::string& path, OpenMode mode, mode_t permissions, LastPart last) override;
  ssize_t read(int fd, char* data, std::size_t size) override;
  ssize_t write(int fd, const char* data, std::size_t size) override;
  int close(int fd) override;
  int status(const std::string& path, sys::FileStatus& result) override;

 private:
  static constexpr int kFd = 3;
  std::string_view contents_;
  std::size_t position_ = 0;
};

}  // namespace bench
