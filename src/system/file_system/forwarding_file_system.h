// A FileSystem that passes every call on to another one: the base of the shims that change only
// some calls (the waiting file system, the tests' recording one), which override just those.
#pragma once

#include "system/file_system/file_system.h"

namespace sys {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  int open(const std::string& path, OpenMode mode, mode_t permissions) override {
    return inner_.open(path, mode, permissions);
  }
  ssize_t read(int fd, char* data, std::size_t size) override {
    return inner_.read(fd, data, size);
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
  int setPermissions(const std::string& path, mode_t mode) override {
    return inner_.setPermissions(path, mode);
  }
  int link(const std::string& from, const std::string& to) override {
    return inner_.link(from, to);
  }
  int setTimes(const std::string& path, std::int64_t accessed, std::int64_t modified) override {
    return inner_.setTimes(path, accessed, modified);
  }
  int checkWritable(const std::string& path) override { return inner_.checkWritable(path); }
  int status(const std::string& path, FileStatus& result) override {
    return inner_.status(path, result);
  }
  int realPath(const std::string& path, std::string& result) override {
    return inner_.realPath(path, result);
  }
  int list(const std::string& path, std::vector<std::string>& names) override {
    return inner_.list(path, names);
  }
  int sync(int fd) override { return inner_.sync(fd); }
  int syncFolder(const std::string& path) override { return inner_.syncFolder(path); }
  int setOwner(const std::string& path, std::uint32_t owner, std::uint32_t group) override {
    return inner_.setOwner(path, owner, group);
  }
  int tryLock(int fd) override { return inner_.tryLock(fd); }
  int lockFolder(const std::string& path) override { return inner_.lockFolder(path); }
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
  int listAt(int folder, std::vector<std::string>& names) override {
    return inner_.listAt(folder, names);
  }
  int statusAt(int folder, const std::string& name, FileStatus& result, bool followLinks) override {
    return inner_.statusAt(folder, name, result, followLinks);
  }
  long processId() override { return inner_.processId(); }
  HostNames hostNames() const override { return inner_.hostNames(); }

 protected:
  FileSystem& inner() { return inner_; }

 private:
  FileSystem& inner_;
};

}  // namespace sys
