/*
 * Serves one string held in memory as if it were a file. Paths are ignored, and there is a single
 * descriptor with a single read position, which opening resets and reading moves forward. Calls
 * that would change the file answer with a negative errno value, while closing, syncing and
 * locking succeed without doing anything.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bench {

// Every open for reading shares position_, so a second one also sends the first reader back to
// byte 0.
int MemoryFileSystem::open(const std::string&, OpenMode mode, mode_t) {
  return mode == OpenMode::kRead ? rewind() : -EROFS;
}

ssize_t MemoryFileSystem::read(int fd, char* data, std::size_t size) {
  if (fd != kFd) return -EBADF;
  // position_ never passes contents_.size(), so the subtraction cannot wrap. With 10 bytes left, a
  // request for 64 gives 10 and the next gives 0, the end of the file.
  std::size_t n = std::min(size, contents_.size() - position_);
  std::memcpy(data, contents_.data() + position_, n);
  position_ += n;
  return static_cast<ssize_t>(n);
}

ssize_t MemoryFileSystem::write(int, const char*, std::size_t) { return -EROFS; }
int MemoryFileSystem::close(int) { return 0; }
int MemoryFileSystem::remove(const std::string&) { return -EROFS; }
int MemoryFileSystem::rename(const std::string&, const std::string&) { return -EROFS; }
int MemoryFileSystem::setPermissions(const std::string&, mode_t) { return -EROFS; }
int MemoryFileSystem::checkWritable(const std::string&) { return -EROFS; }

int MemoryFileSystem::status(const std::string&, sys::FileStatus& result) {
  // Mode 0444 has no write bit, in keeping with the -EROFS answers above.
  result = sys::FileStatus{.exists = true, .regular = true, .directory = false, .mode = 0444};
  return 0;
}

int MemoryFileSystem::realPath(const std::string& path, std::string& result) {
  result = path;
  return 0;
}

int MemoryFileSystem::list(const std::string&, std::vector<std::string>& names) {
  names.clear();
  return 0;
}

int MemoryFileSystem::sync(int) { return 0; }
int MemoryFileSystem::syncFolder(const std::string&) { return 0; }
int MemoryFileSystem::setOwner(const std::string&, std::uint32_t, std::uint32_t) {
  return -ENOSYS;
}
int MemoryFileSystem::tryLock(int) { return 0; }
int MemoryFileSystem::lockFolder(const std::string&) { return 0; }
int MemoryFileSystem::readLink(const std::string&, std::string&) { return -EINVAL; }

}  // namespace bench
