// A FileSystem that passes every call on to another one: the base of the shims that change only
// some calls (the waiting file system, the tests' recording one), which override just those.
#pragma once

#include "system/file_system/file_system.h"

namespace sys {

// Hands each call, arguments unchanged, to one wrapped FileSystem and returns that call's result
// as it came, so negative errno values and filled-in result parameters reach the caller untouched.
// The wrapped object is the only state: descriptors are its own numbers, neither translated nor
// tracked here. No method goes through another, so a subclass that overrides open() still lets
// openFileAt() and openFolder() pass straight through and must override each route it wants to
// change.
class ForwardingFileSystem : public FileSystem {
 public:
  // Keeps a reference without taking ownership, so `inner` must outlive this object.
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  // The default arguments stand only in FileSystem::open. A call through a FileSystem reference
  // may leave out `permissions` and `last`, while one through this class must give all four
  // arguments.
  int open(const std::string& path, OpenMode mode, mode_t permissions, LastPart last) override {
    return inner_.open(path, mode, permissions, last);
  }
  // An interrupted read is not retried here: -EINTR goes back to the caller, which decides whether
  // to read again.
  ssize_t read(int fd, char* data, std::size_t size) override {
    return inner_.read(fd, data, size);
  }
  ssize_t readAt(int fd, std::uint64_t offset, char* data, std::size_t size) override {
    return inner_.readAt(fd, offset, data, size);
  }
  ssize_t write(int fd, const char* data, std::size_t size) override {
    return inner_.write(fd, data, size);
  }
  int close(int fd) override { return inner_.close(fd); }
  int truncate(int fd, std::uint64_t size) override { return inner_.truncate(fd, size); }
  int remove(const std::string& path) override { return inner_.remove(path); }
  int rename(const std::string& from, const std::string& to) override {
    return inner_.rename(from, to);
  }
  int exchange(const std::string& a, const std::string& b) override {
    return inner_.exchange(a, b);
  }
  int setPermissions(int fd, mode_t mode) override { return inner_.setPermissions(fd, mode); }
  int link(const std::string& from, const std::string& to) override {
    return inner_.link(from, to);
  }
  int setTimes(int fd, std::int64_t accessed, std::int64_t modified) override {
    return inner_.setTimes(fd, accessed, modified);
  }
  int checkWritable(const std::string& path) override { return inner_.checkWritable(path); }
  int status(const std::string& path, FileStatus& result) override {
    return inner_.status(path, result);
  }
  int linkStatus(const std::string& path, FileStatus& result) override {
    return inner_.linkStatus(path, result);
  }
  int fileStatus(int fd, FileStatus& result) override { return inner_.fileStatus(fd, result); }
  int realPath(const std::string& path, std::string& result) override {
    return inner_.realPath(path, result);
  }
  int list(const std::string& path, std::vector<std::string>& names) override {
    return inner_.list(path, names);
  }
  int sync(int fd) override { return inner_.sync(fd); }
  int syncFolder(const std::string& path) override { return inner_.syncFolder(path); }
  int setOwner(int fd, std::uint32_t owner, std::uint32_t group) override {
    return inner_.setOwner(fd, owner, group);
  }
  int attributes(int fd, ExtendedAttributes& result) override {
    return inner_.attributes(fd, result);
  }
  int setAttributes(int fd, const ExtendedAttributes& attributes) override {
    return inner_.setAttributes(fd, attributes);
  }
  int tryLock(int fd) override { return inner_.tryLock(fd); }
  int lockFolder(const std::string& path) override { return inner_.lockFolder(path); }
  int holdLock(int fd) override { return inner_.holdLock(fd); }
  int readLink(const std::string& path, std::string& target) override {
    return inner_.readLink(path, target);
  }
  int openFolder(const std::string& path) override { return inner_.openFolder(path); }
  int openFolderAt(int folder, const std::string& name) override {
    return inner_.openFolderAt(folder, name);
  }
  int openFileAt(int folder, const std::string& name) override {
    return inner_.openFileAt(folder, name);
  }
  int listAt(int folder, std::vector<FolderEntry>& entries) override {
    return inner_.listAt(folder, entries);
  }
  int statusAt(int folder, const std::string& name, FileStatus& result, bool followLinks) override {
    return inner_.statusAt(folder, name, result, followLinks);
  }
  long processId() override { return inner_.processId(); }
  std::uint32_t userId() override { return inner_.userId(); }
  // The naming rules are those of the wrapped system, so names are split and compared the same way
  // with or without this layer.
  HostNames hostNames() const override { return inner_.hostNames(); }

 protected:
  // Lets an override reach the wrapped system, as in inner().read(fd, data, size); a plain read()
  // there would dispatch back to the override and recurse. Being non-const, it cannot be called
  // from an override of hostNames(), which can call ForwardingFileSystem::hostNames() instead.
  FileSystem& inner() { return inner_; }

 private:
  // Bound once at construction; a reference member also rules out assigning one such object to
  // another.
  FileSystem& inner_;
};

}  // namespace sys
