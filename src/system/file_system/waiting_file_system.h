// A FileSystem whose every call that may block counts as a wait of the console: while the call
// blocks (a slow disk, a pipe, a named pipe nobody opens), the console's watch may show the screen.
#pragma once

#include "system/file_system/forwarding_file_system.h"

namespace sys {

// A forward declaration is enough because only a reference to Console is stored here; the source
// file includes the full header.
class Console;

// An override is what gives a call its wait: a method of the base that is not overridden here runs
// without one. When FileSystem gains a call that may block, add an override that creates the wait
// before it calls inner().
class WaitingFileSystem : public ForwardingFileSystem {
 public:
  // The console is held by reference and not owned, so it must outlive this object. The inner file
  // system is handed to the base class, and the overrides reach it through inner().
  WaitingFileSystem(FileSystem& inner, Console& console)
      : ForwardingFileSystem(inner), console_(console) {}

  // Default arguments are not inherited by an override. A call through a FileSystem reference may
  // leave out arguments that FileSystem gives defaults for, but a call on a WaitingFileSystem
  // itself must pass all four.
  int open(const std::string& path, OpenMode mode, mode_t permissions, LastPart last) override;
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
  int status(const std::string& path, FileStatus& result) override;
  int linkStatus(const std::string& path, FileStatus& result) override;
  int fileStatus(int fd, FileStatus& result) override;
  int realPath(const std::string& path, std::string& result) override;
  int list(const std::string& path, std::vector<std::string>& names) override;
  int sync(int fd) override;
  int syncFolder(const std::string& path) override;
  int setOwner(int fd, std::uint32_t owner, std::uint32_t group) override;
  int attributes(int fd, ExtendedAttributes& result) override;
  int setAttributes(int fd, const ExtendedAttributes& attributes) override;
  int tryLock(int fd) override;
  int lockFolder(const std::string& path) override;
  int holdLock(int fd) override;
  int readLink(const std::string& path, std::string& target) override;
  int openFolder(const std::string& path) override;
  int openFolderAt(int folder, const std::string& name) override;
  int openFileAt(int folder, const std::string& name) override;
  int listAt(int folder, std::vector<FolderEntry>& entries) override;
  int statusAt(int folder, const std::string& name, FileStatus& result, bool followLinks) override;

 private:
  // Shared by all the overrides, each of which builds its own wait on it. Being a reference, it
  // cannot be pointed at another console later.
  Console& console_;
};

}  // namespace sys
