// The FileSystem of this machine, through the POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/break_key/break_key.h"
#include "system/file_system/file_system.h"

namespace sys {
namespace {

constexpr std::int64_t kBillion = 1000000000;

std::int64_t nanosecondsOf(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * kBillion + time.tv_nsec;
}

struct timespec timeOf(std::int64_t nanoseconds) {
  struct timespec time {};
  time.tv_sec = static_cast<time_t>(nanoseconds / kBillion);
  time.tv_nsec = static_cast<long>(nanoseconds % kBillion);
  if (time.tv_nsec < 0) {
    time.tv_nsec += kBillion;
    --time.tv_sec;
  }
  return time;
}

FileStatus statusOf(const struct stat& st) {
  FileStatus result;
  result.exists = true;
  result.regular = S_ISREG(st.st_mode);
  result.directory = S_ISDIR(st.st_mode);
  result.mode = st.st_mode & 07777;
  result.device = static_cast<std::uint64_t>(st.st_dev);
  result.inode = static_cast<std::uint64_t>(st.st_ino);
  result.owner = st.st_uid;
  result.group = st.st_gid;
  result.links = static_cast<std::uint64_t>(st.st_nlink);
  result.modified = nanosecondsOf(st.st_mtim);
  result.accessed = nanosecondsOf(st.st_atim);
  return result;
}

class HostFileSystem : public FileSystem {
 public:
  int open(const std::string& path, OpenMode mode, mode_t permissions) override {
    int flags = O_CLOEXEC;
    switch (mode) {
      case OpenMode::kRead:
        flags |= O_RDONLY;
        break;
      case OpenMode::kWrite:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
      case OpenMode::kCreateNew:
        flags |= O_WRONLY | O_CREAT | O_EXCL;
        break;
      case OpenMode::kUpdate:
        flags |= O_WRONLY;
        break;
    }
    int fd;
    // Opening a named pipe waits for its other end; a signal ends the wait when it is one that
    // stops the run.
    do {
      fd = ::open(path.c_str(), flags, permissions);
    } while (fd < 0 && errno == EINTR && !breakPending());
    return fd < 0 ? -errno : fd;
  }

  ssize_t read(int fd, char* data, std::size_t size) override {
    ssize_t n = ::read(fd, data, size);
    return n < 0 ? -errno : n;
  }

  ssize_t write(int fd, const char* data, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = ::write(fd, data + done, size - done);
      if (n < 0) {
        if (errno == EINTR && !breakPending()) continue;
        return -errno;
      }
      if (n == 0) return -EIO;
      done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
  }

  int close(int fd) override { return ::close(fd) < 0 && errno != EINTR ? -errno : 0; }

  int truncate(int fd, std::uint64_t size) override {
    return ::ftruncate(fd, static_cast<off_t>(size)) < 0 ? -errno : 0;
  }

  int remove(const std::string& path) override { return ::unlink(path.c_str()) < 0 ? -errno : 0; }

  int rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) < 0 ? -errno : 0;
  }

  int setPermissions(const std::string& path, mode_t mode) override {
    return ::chmod(path.c_str(), mode) < 0 ? -errno : 0;
  }

  int link(const std::string& from, const std::string& to) override {
    return ::link(from.c_str(), to.c_str()) < 0 ? -errno : 0;
  }

  int setTimes(const std::string& path, std::int64_t accessed, std::int64_t modified) override {
    struct timespec times[2] = {timeOf(accessed), timeOf(modified)};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) < 0 ? -errno : 0;
  }

  int checkWritable(const std::string& path) override {
    return ::access(path.c_str(), W_OK) < 0 ? -errno : 0;
  }

  int status(const std::string& path, FileStatus& result) override {
    result = FileStatus{};
    struct stat st {};
    if (::stat(path.c_str(), &st) < 0) {
      return errno == ENOENT || errno == ENOTDIR ? 0 : -errno;
    }
    result = statusOf(st);
    return 0;
  }

  int realPath(const std::string& path, std::string& result) override {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return -errno;
    result = buffer;
    return 0;
  }

  int list(const std::string& path, std::vector<std::string>& names) override {
    names.clear();
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (dir == nullptr) return -errno;
    while (struct dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    return 0;
  }

  int sync(int fd) override { return ::fsync(fd) < 0 ? -errno : 0; }

  int syncFolder(const std::string& path) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -errno;
    int result = ::fsync(fd) < 0 ? -errno : 0;
    ::close(fd);
    // Some file systems cannot sync a folder at all; what they hold is then as durable as it gets.
    return result == -EINVAL ? 0 : result;
  }

  int setOwner(const std::string& path, std::uint32_t owner, std::uint32_t group) override {
    return ::chown(path.c_str(), owner, group) < 0 ? -errno : 0;
  }

  int tryLock(int fd) override { return ::flock(fd, LOCK_EX | LOCK_NB) < 0 ? -errno : 0; }

  int lockFolder(const std::string& path) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -errno;
    if (::flock(fd, LOCK_EX | LOCK_NB) < 0) {
      int error = errno;
      ::close(fd);
      return -error;
    }
    return 0;  // the descriptor stays open, and the lock held, until the process ends
  }

  int readLink(const std::string& path, std::string& target) override {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (n < 0) return -errno;
    target.assign(buffer, static_cast<std::size_t>(n));
    return 0;
  }

  int openFolder(const std::string& path) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? -errno : fd;
  }

  int openFolderAt(int folder, const std::string& name) override {
    int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? -errno : fd;
  }

  int openFileAt(int folder, const std::string& name) override {
    int fd;
    do {
      fd = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR && !breakPending());
    return fd < 0 ? -errno : fd;
  }

  int listAt(int folder, std::vector<std::string>& names) override {
    names.clear();
    // A descriptor of its own for the listing, which closes it; read from the folder's start.
    int fd = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return -errno;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
      int error = errno;
      ::close(fd);
      return -error;
    }
    ::rewinddir(dir);
    while (struct dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    return 0;
  }

  int statusAt(int folder, const std::string& name, FileStatus& result, bool followLinks) override {
    result = FileStatus{};
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) < 0) {
      return errno == ENOENT || errno == ENOTDIR ? 0 : -errno;
    }
    result = statusOf(st);
    return 0;
  }

  long processId() override { return static_cast<long>(::getpid()); }

  HostNames hostNames() const override { return HostNames{}; }
};

}  // namespace

FileSystem& hostFileSystem() {
  static HostFileSystem instance;
  return instance;
}

}  // namespace sys
