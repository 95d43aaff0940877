// A FileSystem for tests: passes every call to the real one, records the operations below, and can
// make the n-th call of one of them fail with a chosen errno or run a hook first.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "system/file_system/forwarding_file_system.h"

namespace testing_support {

enum class Operation {
  kOpenRead,
  kOpenWrite,
  kOpenReadNoFollow,  // an open that takes no symbolic link at the name
  kOpenWriteNoFollow,
  kRead,
  kWrite,
  kClose,
  kRemove,
  kRename,
  kList,
  kSync,      // a file's or a folder's
  kLock,      // the working folder's
  kSetOwner,  // a replacement's owner and group
  kTryLock,   // a temporary file's
  kStatus,
  kSetPermissions,
  kCheckWritable,
  kRealPath,
  kReadLink,
  kLink,      // an old target kept under a name of its own
  kSetTimes,  // old time stamps put back
  kTruncate,  // a file written into cut to its new length
  kReadAt,
  kExchange,       // an old target kept by swapping names where no hard link could keep it
  kLinkStatus,     // the status of a name itself, a link there not followed
  kFileStatus,     // the status of an open file
  kAttributes,     // the extended attributes of an open file read
  kSetAttributes,  // and given to another
  kHoldLock,       // a bulletin written into locked against other runs
};

const char* operationName(Operation operation);

class RecordingFileSystem : public sys::ForwardingFileSystem {
 public:
  RecordingFileSystem() : ForwardingFileSystem(sys::hostFileSystem()) {}

  // The `n`-th call (counted from 1) of `operation` fails with `error` (an errno value).
  void failAt(Operation operation, int n, int error);
  // Before the `n`-th call of `operation`, `hook` runs.
  void hookAt(Operation operation, int n, std::function<void()> hook);

  int calls(Operation operation) const;
  // Descriptors opened and not yet closed.
  const std::set<int>& openDescriptors() const { return open_; }
  // One line per call, such as "open-write file1.dat".
  const std::vector<std::string>& log() const { return log_; }

  int open(const std::string& path, OpenMode mode, mode_t permissions = 0666,
           LastPart last = LastPart::kFollow) override;
  ssize_t read(int fd, char* data, std::size_t size) override;
  ssize_t readAt(int fd, std::uint64_t offset, char* data, std::size_t size) override;
  ssize_t write(int fd, const char* data, std::size_t size) override;
  int close(int fd) override;
  int truncate(int fd, std::uint64_t size) override;
  int remove(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int exchange(const std::string& a, const std::string& b) override;
  int setPermissions(int fd, mode_t mode) override;
  int link(const std::string& from, const std::string& to) override;
  int setTimes(int fd, std::int64_t accessed, std::int64_t modified) override;
  int checkWritable(const std::string& path) override;
  int status(const std::string& path, sys::FileStatus& result) override;
  int linkStatus(const std::string& path, sys::FileStatus& result) override;
  int fileStatus(int fd, sys::FileStatus& result) override;
  int realPath(const std::string& path, std::string& result) override;
  int readLink(const std::string& path, std::string& target) override;
  int list(const std::string& path, std::vector<std::string>& names) override;
  int sync(int fd) override;
  int syncFolder(const std::string& path) override;
  int setOwner(int fd, std::uint32_t owner, std::uint32_t group) override;
  int attributes(int fd, sys::ExtendedAttributes& result) override;
  int setAttributes(int fd, const sys::ExtendedAttributes& attributes) override;
  int tryLock(int fd) override;
  int lockFolder(const std::string& path) override;
  int holdLock(int fd) override;
  // Calls on an open folder count as the calls by path they stand for (an open is "open-read",
  // listAt is "list", statusAt is "status"), naming the folder's path and the name in it.
  int openFolder(const std::string& path) override;
  int openFolderAt(int folder, const std::string& name) override;
  int openFileAt(int folder, const std::string& name) override;
  int listAt(int folder, std::vector<sys::FolderEntry>& entries) override;
  int statusAt(int folder, const std::string& name, sys::FileStatus& result,
               bool followLinks) override;
  // The host's naming rules, or those given to namesAs().
  sys::HostNames hostNames() const override {
    return hostNames_.value_or(ForwardingFileSystem::hostNames());
  }
  // Names files as a host with `names` does, for tests of another host's rules.
  void namesAs(sys::HostNames names) { hostNames_ = names; }

 private:
  // Counts the call; gives the injected errno (negative) or 0.
  int enter(Operation operation, const std::string& what);
  // Notes a descriptor that an open gave, with the path it stands for.
  int opened(int fd, const std::string& path);
  // The path of `name` in the open `folder`.
  std::string pathIn(int folder, const std::string& name);

  std::map<Operation, int> counts_;
  std::map<std::pair<Operation, int>, int> failures_;
  std::map<std::pair<Operation, int>, std::function<void()>> hooks_;
  std::set<int> open_;
  std::map<int, std::string> names_;
  std::vector<std::string> log_;
  std::optional<sys::HostNames> hostNames_;
};

}  // namespace testing_support
