// The FileSystem of this machine, through the POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "system/break_key/break_key.h"
#include "system/file_system/file_system.h"

namespace sys {
namespace {

constexpr std::int64_t kBillion = 1000000000;

// Nanoseconds since the epoch in one signed number: 2 s and 5 ns give 2000000005. timeOf() is the
// inverse.
std::int64_t nanosecondsOf(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * kBillion + time.tv_nsec;
}

// Splits nanoseconds into seconds and a rest that must lie in 0..999999999, as futimens() refuses
// a negative one. C++ division rounds toward zero, so a time before the epoch needs the correction
// below: -1 gives 0 s and -1 ns, which becomes -1 s and 999999999 ns.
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

// What a folder's entry stands for, where its listing tells it.
EntryKind kindOf(const struct dirent& entry) {
  switch (entry.d_type) {
    case DT_UNKNOWN:
      // Some file systems leave the type out of their listings; only a status call then tells a
      // folder from a file.
      return EntryKind::kUnknown;
    case DT_DIR:
      return EntryKind::kFolder;
    case DT_REG:
      return EntryKind::kRegular;
    case DT_LNK:
      return EntryKind::kLink;
    default:
      return EntryKind::kOther;
  }
}

// Shared by all the status calls, so they fill the same fields. Whether `link` can be true depends
// on the caller: stat() follows links and so never reports one, lstat() does.
FileStatus statusOf(const struct stat& st) {
  FileStatus result;
  result.exists = true;
  result.regular = S_ISREG(st.st_mode);
  result.directory = S_ISDIR(st.st_mode);
  result.link = S_ISLNK(st.st_mode);
  // Drops the file type and keeps the permission bits with set-user-ID, set-group-ID and sticky:
  // 0100644 becomes 0644.
  result.mode = st.st_mode & 07777;
  result.device = static_cast<std::uint64_t>(st.st_dev);
  result.inode = static_cast<std::uint64_t>(st.st_ino);
  result.owner = st.st_uid;
  result.group = st.st_gid;
  result.links = static_cast<std::uint64_t>(st.st_nlink);
  result.size = static_cast<std::uint64_t>(st.st_size);
  result.modified = nanosecondsOf(st.st_mtim);
  result.accessed = nanosecondsOf(st.st_atim);
  return result;
}

// Extended attributes that the kernel's security modules and privileged tools keep: a file gets
// them from the system's policy, so one that cannot be set or removed is no fault of the run.
bool keptBySystem(std::string_view name) {
  return name.starts_with("security.") || name.starts_with("trusted.");
}

// The names of the extended attributes of `fd`.
int attributeNames(int fd, std::vector<std::string>& names) {
  names.clear();
  std::vector<char> list;
  for (;;) {
    ssize_t size = ::flistxattr(fd, nullptr, 0);
    // A file system without extended attributes counts as a file that has none.
    if (size < 0) return errno == ENOTSUP ? 0 : -errno;
    if (size == 0) return 0;
    list.resize(static_cast<std::size_t>(size));
    size = ::flistxattr(fd, list.data(), list.size());
    if (size >= 0) {
      // The list may also have shrunk since its size was asked, so the unused tail is cut off.
      list.resize(static_cast<std::size_t>(size));
      break;
    }
    if (errno != ERANGE) return -errno;  // grew meanwhile: asked again
  }
  // The names lie one after another, each ended by a zero byte: "user.a\0user.b\0" gives "user.a"
  // from 0 to 6, then `at` moves to 7 for "user.b".
  for (std::size_t at = 0; at < list.size();) {
    std::size_t end = at;
    while (end < list.size() && list[end] != '\0') ++end;
    if (end > at) names.emplace_back(list.data() + at, end - at);
    at = end + 1;
  }
  return 0;
}

// Holds no data of its own: descriptors are the kernel's, and each call maps to POSIX calls.
// Failures come back as negative errno values, so errno has to be read before another call can
// change it.
class HostFileSystem : public FileSystem {
 public:
  // Gives a descriptor or a negative errno value. `permissions` counts only where O_CREAT is set,
  // and the process's umask still takes bits away from it.
  int open(const std::string& path, OpenMode mode, mode_t permissions, LastPart last) override {
    int flags = O_CLOEXEC;
    switch (mode) {
      case OpenMode::kRead:
        flags |= O_RDONLY;
        break;
      case OpenMode::kWrite:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
      case OpenMode::kCreateNew:
        // O_EXCL makes an existing name fail with -EEXIST, even when it is a link that leads
        // nowhere.
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
      case OpenMode::kUpdate:
        // Neither creates nor empties the file: bytes that are not written over stay.
        flags |= O_WRONLY;
        break;
    }
    // A name that must be no link must be no named pipe either, swapped in to hold the open up.
    if (last == LastPart::kNoLink) flags |= O_NOFOLLOW | (mode == OpenMode::kRead ? O_NONBLOCK : 0);
    int fd;
    // Opening a named pipe waits for its other end; a signal ends the wait when it is one that
    // stops the run.
    do {
      fd = ::open(path.c_str(), flags, permissions);
    } while (fd < 0 && errno == EINTR && !breakPending());
    return fd < 0 ? -errno : fd;
  }

  // One call, which may give fewer bytes than asked; 0 is the end of the file. An interrupted read
  // gives -EINTR and is not repeated here, unlike in write().
  ssize_t read(int fd, char* data, std::size_t size) override {
    ssize_t n = ::read(fd, data, size);
    return n < 0 ? -errno : n;
  }

  // Leaves the descriptor's own position alone, so it can be mixed with read().
  ssize_t readAt(int fd, std::uint64_t offset, char* data, std::size_t size) override {
    ssize_t n = ::pread(fd, data, size, static_cast<off_t>(offset));
    return n < 0 ? -errno : n;
  }

  // Writes everything or fails: if the first call takes 4 of 10 bytes, the next starts at data + 4
  // with 6 left. After an error the count already written is not told.
  ssize_t write(int fd, const char* data, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = ::write(fd, data + done, size - done);
      if (n < 0) {
        // A signal that does not stop the run only interrupts the call, so the same part is tried
        // again.
        if (errno == EINTR && !breakPending()) continue;
        return -errno;
      }
      // No progress without an error would otherwise keep this loop going for ever.
      if (n == 0) return -EIO;
      done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
  }

  // On Linux the descriptor is already released when close() reports EINTR. Trying again could
  // close one that another thread has just been given, so it counts as closed.
  int close(int fd) override { return ::close(fd) < 0 && errno != EINTR ? -errno : 0; }

  // A larger size extends the file with zero bytes. The descriptor's position does not move.
  int truncate(int fd, std::uint64_t size) override {
    return ::ftruncate(fd, static_cast<off_t>(size)) < 0 ? -errno : 0;
  }

  // Removes the name, and a link itself rather than its target. The data lasts while another name
  // or an open descriptor refers to it.
  int remove(const std::string& path) override { return ::unlink(path.c_str()) < 0 ? -errno : 0; }

  // Replaces an existing `to` in one step, so others see either the old file or the new one. Both
  // must be on the same file system, else it gives -EXDEV.
  int rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) < 0 ? -errno : 0;
  }

  // Swaps two existing names in one step. -ENOTSUP is the one answer for "not possible here",
  // whatever the cause, so a caller can test for it alone.
  int exchange(const std::string& a, const std::string& b) override {
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return 0;
    // An old kernel, or a file system that cannot, says so in one of these ways.
    return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP ? -ENOTSUP : -errno;
#else
    (void)a;
    (void)b;
    return -ENOTSUP;
#endif
  }

  int setPermissions(int fd, mode_t mode) override { return ::fchmod(fd, mode) < 0 ? -errno : 0; }

  // Never replaces: an existing `to` gives -EEXIST.
  int link(const std::string& from, const std::string& to) override {
    return ::link(from.c_str(), to.c_str()) < 0 ? -errno : 0;
  }

  int setTimes(int fd, std::int64_t accessed, std::int64_t modified) override {
    // futimens() takes the access time first, then the modification time.
    struct timespec times[2] = {timeOf(accessed), timeOf(modified)};
    return ::futimens(fd, times) < 0 ? -errno : 0;
  }

  int checkWritable(const std::string& path) override {
    return ::access(path.c_str(), W_OK) < 0 ? -errno : 0;
  }

  // A missing path is an answer and no error: 0 with `exists` false. A link is followed, so one
  // that leads nowhere also counts as missing.
  int status(const std::string& path, FileStatus& result) override {
    result = FileStatus{};
    struct stat st {};
    if (::stat(path.c_str(), &st) < 0) {
      return errno == ENOENT || errno == ENOTDIR ? 0 : -errno;
    }
    result = statusOf(st);
    return 0;
  }

  // As status(), but a link at the last part is described itself, even when its target is gone.
  int linkStatus(const std::string& path, FileStatus& result) override {
    result = FileStatus{};
    struct stat st {};
    if (::lstat(path.c_str(), &st) < 0) {
      return errno == ENOENT || errno == ENOTDIR ? 0 : -errno;
    }
    result = statusOf(st);
    return 0;
  }

  int fileStatus(int fd, FileStatus& result) override {
    result = FileStatus{};
    struct stat st {};
    if (::fstat(fd, &st) < 0) return -errno;
    result = statusOf(st);
    return 0;
  }

  // Resolves links, "." and "..", which needs each part of the path to exist. `result` is left
  // alone on failure.
  int realPath(const std::string& path, std::string& result) override {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return -errno;
    result = buffer;
    return 0;
  }

  // Names come in the folder's own order, unsorted, without "." and "..". An empty path means the
  // current folder.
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

  // Makes the entries of the folder durable: syncing a file alone need not save a name just
  // created or renamed.
  int syncFolder(const std::string& path) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -errno;
    // The error is kept before close() can overwrite errno.
    int result = ::fsync(fd) < 0 ? -errno : 0;
    ::close(fd);
    // Some file systems cannot sync a folder at all; what they hold is then as durable as it gets.
    return result == -EINVAL ? 0 : result;
  }

  // Linux may clear the set-user-ID and set-group-ID bits here, so a caller that wants them sets
  // the permissions afterwards.
  int setOwner(int fd, std::uint32_t owner, std::uint32_t group) override {
    return ::fchown(fd, owner, group) < 0 ? -errno : 0;
  }

  // An attribute that cannot be read is left out without failing the call; only a failure to list
  // the names is returned.
  int attributes(int fd, ExtendedAttributes& result) override {
    result.clear();
    std::vector<std::string> names;
    if (int error = attributeNames(fd, names); error < 0) return error;
    for (const std::string& name : names) {
      std::string value;
      for (;;) {
        ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) break;  // gone meanwhile, or not for this process to read
        value.resize(static_cast<std::size_t>(size));
        size = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (size >= 0) {
          value.resize(static_cast<std::size_t>(size));
          result.emplace_back(name, value);
          break;
        }
        // ERANGE means the value grew after its size was asked, so both calls are made again.
        if (errno != ERANGE) break;
      }
    }
    return 0;
  }

  // Makes the file's attributes match `attributes`: with user.a and user.b present and user.b and
  // user.c wanted, user.a is removed, user.b overwritten and user.c created. A failure does not
  // stop the rest; the last one is returned.
  int setAttributes(int fd, const ExtendedAttributes& attributes) override {
    int result = 0;
    std::vector<std::string> names;
    if (int error = attributeNames(fd, names); error < 0) return error;
    for (const std::string& name : names) {
      bool wanted = false;
      for (const auto& attribute : attributes) wanted = wanted || attribute.first == name;
      // ENODATA means the attribute went away by itself, which is what was wanted.
      if (!wanted && ::fremovexattr(fd, name.c_str()) < 0 && !keptBySystem(name) &&
          errno != ENODATA) {
        result = -errno;
      }
    }
    for (const auto& [name, value] : attributes) {
      // Flags of 0 create the attribute or replace it, whichever applies.
      if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) < 0 && !keptBySystem(name)) {
        result = -errno;
      }
    }
    return result;
  }

  // Never waits: a lock held elsewhere gives -EWOULDBLOCK. flock() ties the lock to the open file,
  // so it goes once the descriptor and its duplicates are closed, and binds only those who ask for
  // it too.
  int tryLock(int fd) override { return ::flock(fd, LOCK_EX | LOCK_NB) < 0 ? -errno : 0; }

  // Gives 0, not the descriptor, so the caller cannot release the lock. A second call for the same
  // folder in this process opens it anew and fails like another process's would.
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

  int holdLock(int fd) override { return ::flock(fd, LOCK_EX | LOCK_NB) < 0 ? -errno : 0; }

  int readLink(const std::string& path, std::string& target) override {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (n < 0) return -errno;
    // readlink() adds no ending zero byte, so the length has to come from its result.
    target.assign(buffer, static_cast<std::size_t>(n));
    return 0;
  }

  int openFolder(const std::string& path) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? -errno : fd;
  }

  // O_NOFOLLOW makes a link at `name` fail instead of leading out of the tree. Starting from the
  // open folder keeps the walk in place even if its path is renamed meanwhile.
  int openFolderAt(int folder, const std::string& name) override {
    int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? -errno : fd;
  }

  // Follows a link at `name`, unlike openFolderAt(), and repeats an interrupted open as open()
  // does.
  int openFileAt(int folder, const std::string& name) override {
    int fd;
    do {
      fd = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR && !breakPending());
    return fd < 0 ? -errno : fd;
  }

  // The duplicate shares its read position with `folder`, so without the rewind a second listing
  // would start where the first ended. `folder` itself stays open for the caller.
  int listAt(int folder, std::vector<FolderEntry>& entries) override {
    entries.clear();
    // A descriptor of its own for the listing, which closes it; read from the folder's start.
    int fd = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return -errno;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
      // fdopendir() takes over the descriptor only when it succeeds; here it still has to be
      // closed, with errno kept first.
      int error = errno;
      ::close(fd);
      return -error;
    }
    ::rewinddir(dir);
    while (struct dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      entries.push_back(FolderEntry{std::move(name), kindOf(*entry)});
    }
    ::closedir(dir);
    return 0;
  }

  // `followLinks` chooses between the behaviour of status() and linkStatus(), with a missing name
  // again giving 0 and `exists` false.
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

  // The effective user, whose rights decide what the process may open.
  std::uint32_t userId() override { return static_cast<std::uint32_t>(::geteuid()); }

  HostNames hostNames() const override { return HostNames{}; }
};

}  // namespace

// Built on the first call, which C++ guards against several threads arriving at once; later calls
// get the same object.
FileSystem& hostFileSystem() {
  static HostFileSystem instance;
  return instance;
}

}  // namespace sys
