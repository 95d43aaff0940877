// A file system holding one read-only file in memory, so that the benchmarks time the readers and
// not the kernel.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "system/file_system/file_system.h"

namespace bench {

class MemoryFileSystem : public sys::FileSystem {
 public:
  explicit MemoryFileSystem(std::string_view contents) : contents_(contents) {}

  // Starts the file over from its first byte; gives its descriptor.
  int rewind() {
    position_ = 0;
    return kFd;
  }

  int open(const std::string& path, OpenMode mode, mode_t permissions) override;
  ssize_t read(int fd, char* data, std::size_t size) override;
  ssize_t write(int fd, const char* data, std::size_t size) override;
  int close(int fd) override;
  int remove(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int setPermissions(const std::string& path, mode_t mode) override;
  int checkWritable(const std::string& path) override;
  int status(const std::string& path, sys::FileStatus& result) override;
  int realPath(const std::string& path, std::string& result) override;
  int list(const std::string& path, std::vector<std::string>& names) override;
  int sync(int fd) override;
  int syncFolder(const std::string& path) override;
  int setOwner(const std::string& path, std::uint32_t owner, std::uint32_t group) override;
  int tryLock(int fd) override;
  int lockFolder(const std::string& path) override;
  int readLink(const std::string& path, std::string& target) override;
  long processId() override { return 1; }
  sys::HostNames hostNames() const override { return {}; }

 private:
  static constexpr int kFd = 3;
  std::string_view contents_;
  std::size_t position_ = 0;
};

}  // namespace bench
