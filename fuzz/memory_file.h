// A file in memory with a real descriptor (memfd), so that a ReadStream reads it through the host
// file system exactly as it reads a file on disk, without touching the disk on every input.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"

namespace fuzz {

class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("zelvorin-fuzz", 0)) { check(fd_ >= 0, "memfd_create"); }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Makes the file hold exactly `bytes` and puts its position at the first of them.
  void hold(const std::uint8_t* bytes, std::size_t size) {
    check(::ftruncate(fd_, 0) == 0, "ftruncate");
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = ::pwrite(fd_, bytes + done, size - done, static_cast<off_t>(done));
      check(n > 0, "pwrite");
      done += static_cast<std::size_t>(n);
    }
    check(::lseek(fd_, 0, SEEK_SET) == 0, "lseek");
  }

  int fd() const { return fd_; }

 private:
  int fd_;
};

// Buffer sizes that make lines and fields cross refills in every possible way.
inline std::size_t bufferSizeOf(std::uint8_t selector) {
  constexpr std::size_t kSizes[8] = {1, 2, 3, 7, 16, 64, 512, 65536};
  return kSizes[selector & 7];
}

}  // namespace fuzz
