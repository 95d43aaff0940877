/*
 * Stands between the code under test and a real file system, and notes, counts and can disturb
 * each call on its way through. The calls pass through one gate, which logs them, runs a hook set
 * for that call and may answer with an error in place of the inner system. Descriptors are
 * remembered with the path they were opened by, so that calls on a descriptor are logged by name.
 * Tests set hooks and failures beforehand by operation and call number, and look at the log and
 * counts afterwards.
 */
#include "support/recording_file_system.h"

#include "support/host.h"

namespace testing_support {

// These words begin the log entries that tests compare, so changing one changes what they see. The
// switch has no default, which lets a compiler warn when a new operation lacks its name.
const char* operationName(Operation operation) {
  switch (operation) {
    case Operation::kOpenRead:
      return "open-read";
    case Operation::kOpenWrite:
      return "open-write";
    case Operation::kOpenReadNoFollow:
      return "open-read-nofollow";
    case Operation::kOpenWriteNoFollow:
      return "open-write-nofollow";
    case Operation::kRead:
      return "read";
    case Operation::kWrite:
      return "write";
    case Operation::kClose:
      return "close";
    case Operation::kRemove:
      return "remove";
    case Operation::kRename:
      return "rename";
    case Operation::kList:
      return "list";
    case Operation::kSync:
      return "sync";
    case Operation::kLock:
      return "lock";
    case Operation::kSetOwner:
      return "set-owner";
    case Operation::kTryLock:
      return "try-lock";
    case Operation::kStatus:
      return "status";
    case Operation::kSetPermissions:
      return "set-permissions";
    case Operation::kCheckWritable:
      return "check-writable";
    case Operation::kRealPath:
      return "real-path";
    case Operation::kReadLink:
      return "read-link";
    case Operation::kLink:
      return "link";
    case Operation::kSetTimes:
      return "set-times";
    case Operation::kTruncate:
      return "truncate";
    case Operation::kReadAt:
      return "read-at";
    case Operation::kExchange:
      return "exchange";
    case Operation::kLinkStatus:
      return "link-status";
    case Operation::kFileStatus:
      return "file-status";
    case Operation::kAttributes:
      return "attributes";
    case Operation::kSetAttributes:
      return "set-attributes";
    case Operation::kHoldLock:
      return "hold-lock";
  }
  return "?";
}

// Calls are numbered from 1 for each operation, from the making of this object on. To fail the
// next one, pass calls(operation) + 1. `error` is a positive errno value, which the call returns
// negated; a second failure set for the same call replaces the first.
void RecordingFileSystem::failAt(Operation operation, int n, int error) {
  failures_[{operation, n}] = error;
}

// The hook runs just before the real call, so a test can change the files between two steps of the
// code under test.
void RecordingFileSystem::hookAt(Operation operation, int n, std::function<void()> hook) {
  hooks_[{operation, n}] = std::move(hook);
}

// Calls answered with a set failure count too. An operation not called yet gives 0 without an
// entry being made for it.
int RecordingFileSystem::calls(Operation operation) const {
  auto it = counts_.find(operation);
  return it == counts_.end() ? 0 : it->second;
}

// Returns 0 when the call may go on, or the negative error to answer with. Count and log come
// first, so failed calls show in both. The hook runs before the failure is looked up, so a hook
// can still set a failure for the very call it runs in.
int RecordingFileSystem::enter(Operation operation, const std::string& what) {
  int n = ++counts_[operation];
  log_.push_back(std::string(operationName(operation)) + " " + what);
  if (auto hook = hooks_.find({operation, n}); hook != hooks_.end()) hook->second();
  if (auto failure = failures_.find({operation, n}); failure != failures_.end()) {
    // The failure is this one's, not that of a system call before it.
    forgetSystemError();
    // After failAt(Operation::kWrite, 2, ENOSPC) the first write goes through and the second
    // returns -ENOSPC.
    return -failure->second;
  }
  return 0;
}

// Opens that refuse a link as the last part are counted apart from the others, so a test can tell
// which kind was used. Every mode but kRead counts as writing.
int RecordingFileSystem::open(const std::string& path, OpenMode mode, mode_t permissions,
                              LastPart last) {
  bool reading = mode == OpenMode::kRead;
  Operation operation =
      last == LastPart::kNoLink
          ? (reading ? Operation::kOpenReadNoFollow : Operation::kOpenWriteNoFollow)
          : (reading ? Operation::kOpenRead : Operation::kOpenWrite);
  // A set failure returns before the inner call, so no file is opened or made.
  if (int e = enter(operation, path)) return e;
  return opened(inner().open(path, mode, permissions, last), path);
}

// Takes in the result of an open. An error passes through and leaves no trace; a descriptor number
// the system gives out again gets its new path here.
int RecordingFileSystem::opened(int fd, const std::string& path) {
  if (fd >= 0) {
    open_.insert(fd);
    names_[fd] = path;
  }
  return fd;
}

// Joins the folder's remembered path and the name: a folder opened as "/srv/board" and "files"
// give "/srv/board/files". A descriptor not opened through this object has an empty path.
std::string RecordingFileSystem::pathIn(int folder, const std::string& name) {
  return names_[folder] + "/" + name;
}

// The log shows the path the descriptor was opened by, even if the file has been renamed since.
ssize_t RecordingFileSystem::read(int fd, char* data, std::size_t size) {
  if (int e = enter(Operation::kRead, names_[fd])) return e;
  return inner().read(fd, data, size);
}

// Numbered apart from read(), so a failure set for one does not touch the other.
ssize_t RecordingFileSystem::readAt(int fd, std::uint64_t offset, char* data, std::size_t size) {
  if (int e = enter(Operation::kReadAt, names_[fd])) return e;
  return inner().readAt(fd, offset, data, size);
}

ssize_t RecordingFileSystem::write(int fd, const char* data, std::size_t size) {
  if (int e = enter(Operation::kWrite, names_[fd])) return e;
  return inner().write(fd, data, size);
}

// Unlike the other calls, this one reaches the inner system even when a failure is set, or the
// descriptor would leak. The set error then takes precedence over the real result.
int RecordingFileSystem::close(int fd) {
  int e = enter(Operation::kClose, names_[fd]);
  open_.erase(fd);
  int result = inner().close(fd);  // the descriptor is released even when the close "fails"
  return e ? e : result;
}

int RecordingFileSystem::truncate(int fd, std::uint64_t size) {
  if (int e = enter(Operation::kTruncate, names_[fd])) return e;
  return inner().truncate(fd, size);
}

int RecordingFileSystem::remove(const std::string& path) {
  if (int e = enter(Operation::kRemove, path)) return e;
  return inner().remove(path);
}

// Both paths go into one log entry with a blank between them, the old one first.
int RecordingFileSystem::rename(const std::string& from, const std::string& to) {
  if (int e = enter(Operation::kRename, from + " " + to)) return e;
  return inner().rename(from, to);
}

int RecordingFileSystem::exchange(const std::string& a, const std::string& b) {
  if (int e = enter(Operation::kExchange, a + " " + b)) return e;
  return inner().exchange(a, b);
}

int RecordingFileSystem::setPermissions(int fd, mode_t mode) {
  if (int e = enter(Operation::kSetPermissions, names_[fd])) return e;
  return inner().setPermissions(fd, mode);
}

int RecordingFileSystem::link(const std::string& from, const std::string& to) {
  if (int e = enter(Operation::kLink, from + " " + to)) return e;
  return inner().link(from, to);
}

int RecordingFileSystem::setTimes(int fd, std::int64_t accessed, std::int64_t modified) {
  if (int e = enter(Operation::kSetTimes, names_[fd])) return e;
  return inner().setTimes(fd, accessed, modified);
}

int RecordingFileSystem::checkWritable(const std::string& path) {
  if (int e = enter(Operation::kCheckWritable, path)) return e;
  return inner().checkWritable(path);
}

// A set failure also empties `result`, so the caller cannot go on with values left from an earlier
// call.
int RecordingFileSystem::status(const std::string& path, sys::FileStatus& result) {
  if (int e = enter(Operation::kStatus, path)) {
    result = sys::FileStatus{};
    return e;
  }
  return inner().status(path, result);
}

// Counted under an operation of its own, so failures set for status() do not hit it.
int RecordingFileSystem::linkStatus(const std::string& path, sys::FileStatus& result) {
  if (int e = enter(Operation::kLinkStatus, path)) {
    result = sys::FileStatus{};
    return e;
  }
  return inner().linkStatus(path, result);
}

int RecordingFileSystem::fileStatus(int fd, sys::FileStatus& result) {
  if (int e = enter(Operation::kFileStatus, names_[fd])) {
    result = sys::FileStatus{};
    return e;
  }
  return inner().fileStatus(fd, result);
}

// On a set failure `result` keeps what the caller had in it; only the status and attribute calls
// clear theirs.
int RecordingFileSystem::realPath(const std::string& path, std::string& result) {
  if (int e = enter(Operation::kRealPath, path)) return e;
  return inner().realPath(path, result);
}

int RecordingFileSystem::readLink(const std::string& path, std::string& target) {
  if (int e = enter(Operation::kReadLink, path)) return e;
  return inner().readLink(path, target);
}

int RecordingFileSystem::list(const std::string& path, std::vector<std::string>& names) {
  if (int e = enter(Operation::kList, path)) return e;
  return inner().list(path, names);
}

int RecordingFileSystem::sync(int fd) {
  if (int e = enter(Operation::kSync, names_[fd])) return e;
  return inner().sync(fd);
}

// Shares its count with sync(), so a number given to failAt for kSync covers files and folders
// together. The slash at the end tells them apart in the log: "sync /srv/" is a folder.
int RecordingFileSystem::syncFolder(const std::string& path) {
  if (int e = enter(Operation::kSync, path + "/")) return e;
  return inner().syncFolder(path);
}

int RecordingFileSystem::setOwner(int fd, std::uint32_t owner, std::uint32_t group) {
  if (int e = enter(Operation::kSetOwner, names_[fd])) return e;
  return inner().setOwner(fd, owner, group);
}

// Cleared on a set failure for the same reason as a status: no attributes from an earlier file may
// stay behind.
int RecordingFileSystem::attributes(int fd, sys::ExtendedAttributes& result) {
  if (int e = enter(Operation::kAttributes, names_[fd])) {
    result.clear();
    return e;
  }
  return inner().attributes(fd, result);
}

int RecordingFileSystem::setAttributes(int fd, const sys::ExtendedAttributes& attributes) {
  if (int e = enter(Operation::kSetAttributes, names_[fd])) return e;
  return inner().setAttributes(fd, attributes);
}

int RecordingFileSystem::tryLock(int fd) {
  if (int e = enter(Operation::kTryLock, names_[fd])) return e;
  return inner().tryLock(fd);
}

// Logged by the path given, whereas tryLock() and holdLock() log the path their descriptor was
// opened by. The three are counted separately.
int RecordingFileSystem::lockFolder(const std::string& path) {
  if (int e = enter(Operation::kLock, path)) return e;
  return inner().lockFolder(path);
}

int RecordingFileSystem::holdLock(int fd) {
  if (int e = enter(Operation::kHoldLock, names_[fd])) return e;
  return inner().holdLock(fd);
}

// Counts as kOpenRead, like a file opened for reading, so a test that picks the nth such call must
// count folders and files together.
int RecordingFileSystem::openFolder(const std::string& path) {
  if (int e = enter(Operation::kOpenRead, path)) return e;
  return opened(inner().openFolder(path), path);
}

// The new descriptor is remembered by the joined path, so each level of a walk down a tree is
// logged with its whole path.
int RecordingFileSystem::openFolderAt(int folder, const std::string& name) {
  std::string path = pathIn(folder, name);
  if (int e = enter(Operation::kOpenRead, path)) return e;
  return opened(inner().openFolderAt(folder, name), path);
}

int RecordingFileSystem::openFileAt(int folder, const std::string& name) {
  std::string path = pathIn(folder, name);
  if (int e = enter(Operation::kOpenRead, path)) return e;
  return opened(inner().openFileAt(folder, name), path);
}

// Shares kList and its numbering with list(), which takes a path instead of a descriptor.
int RecordingFileSystem::listAt(int folder, std::vector<sys::FolderEntry>& entries) {
  if (int e = enter(Operation::kList, names_[folder])) return e;
  return inner().listAt(folder, entries);
}

// Counted as kStatus whether or not links are followed; kLinkStatus is only for linkStatus(). The
// log entry does not show `followLinks` either.
int RecordingFileSystem::statusAt(int folder, const std::string& name, sys::FileStatus& result,
                                  bool followLinks) {
  if (int e = enter(Operation::kStatus, pathIn(folder, name))) {
    result = sys::FileStatus{};
    return e;
  }
  return inner().statusAt(folder, name, result, followLinks);
}

}  // namespace testing_support
