/*
 * Wraps another file system so that the time spent in each call is covered by a ConsoleWait on the
 * one console given at construction. The methods share one shape: create the wait, hand the
 * arguments unchanged to the inner file system, and return its result unchanged. Nothing is
 * retried, translated or cached here, so error codes and short counts reach the caller as the
 * inner object gave them. The wait must be created before the inner call, or the blocking time
 * would fall outside it.
 */
#include "system/file_system/waiting_file_system.h"

#include "system/console/console.h"

namespace sys {

int WaitingFileSystem::open(const std::string& path, OpenMode mode, mode_t permissions,
                            LastPart last) {
  // The wait is a named local, so it lives until the inner call has returned, and it also ends if
  // that call throws. An unnamed temporary would be gone before the inner call began.
  ConsoleWait wait(console_);
  // An interrupted open comes back as -EINTR without a retry; Files::openHost depends on seeing
  // it, because it checks the break key between attempts.
  return inner().open(path, mode, permissions, last);
}

// One call makes one wait, even when fewer bytes arrive than were asked for. A caller that needs
// 65536 bytes and gets 40000 calls again for the other 25536, under a second wait.
ssize_t WaitingFileSystem::read(int fd, char* data, std::size_t size) {
  ConsoleWait wait(console_);
  return inner().read(fd, data, size);
}

ssize_t WaitingFileSystem::readAt(int fd, std::uint64_t offset, char* data, std::size_t size) {
  ConsoleWait wait(console_);
  return inner().readAt(fd, offset, data, size);
}

ssize_t WaitingFileSystem::write(int fd, const char* data, std::size_t size) {
  ConsoleWait wait(console_);
  return inner().write(fd, data, size);
}

int WaitingFileSystem::close(int fd) {
  // Closing can block too: on a network file system it may first have to send data that is still
  // buffered.
  ConsoleWait wait(console_);
  return inner().close(fd);
}

int WaitingFileSystem::truncate(int fd, std::uint64_t size) {
  ConsoleWait wait(console_);
  return inner().truncate(fd, size);
}

int WaitingFileSystem::remove(const std::string& path) {
  ConsoleWait wait(console_);
  return inner().remove(path);
}

int WaitingFileSystem::rename(const std::string& from, const std::string& to) {
  ConsoleWait wait(console_);
  return inner().rename(from, to);
}

int WaitingFileSystem::exchange(const std::string& a, const std::string& b) {
  ConsoleWait wait(console_);
  return inner().exchange(a, b);
}

int WaitingFileSystem::setPermissions(int fd, mode_t mode) {
  ConsoleWait wait(console_);
  return inner().setPermissions(fd, mode);
}

int WaitingFileSystem::link(const std::string& from, const std::string& to) {
  ConsoleWait wait(console_);
  return inner().link(from, to);
}

int WaitingFileSystem::setTimes(int fd, std::int64_t accessed, std::int64_t modified) {
  ConsoleWait wait(console_);
  return inner().setTimes(fd, accessed, modified);
}

int WaitingFileSystem::checkWritable(const std::string& path) {
  ConsoleWait wait(console_);
  return inner().checkWritable(path);
}

int WaitingFileSystem::status(const std::string& path, FileStatus& result) {
  ConsoleWait wait(console_);
  // The caller's result object goes straight to the inner call, so after a failure it holds
  // whatever that call left in it.
  return inner().status(path, result);
}

int WaitingFileSystem::linkStatus(const std::string& path, FileStatus& result) {
  ConsoleWait wait(console_);
  return inner().linkStatus(path, result);
}

int WaitingFileSystem::fileStatus(int fd, FileStatus& result) {
  ConsoleWait wait(console_);
  return inner().fileStatus(fd, result);
}

int WaitingFileSystem::realPath(const std::string& path, std::string& result) {
  ConsoleWait wait(console_);
  return inner().realPath(path, result);
}

int WaitingFileSystem::list(const std::string& path, std::vector<std::string>& names) {
  ConsoleWait wait(console_);
  return inner().list(path, names);
}

int WaitingFileSystem::sync(int fd) {
  // Syncing waits for the storage device itself, which makes it one of the slower calls covered
  // here.
  ConsoleWait wait(console_);
  return inner().sync(fd);
}

int WaitingFileSystem::syncFolder(const std::string& path) {
  ConsoleWait wait(console_);
  return inner().syncFolder(path);
}

int WaitingFileSystem::setOwner(int fd, std::uint32_t owner, std::uint32_t group) {
  ConsoleWait wait(console_);
  return inner().setOwner(fd, owner, group);
}

int WaitingFileSystem::attributes(int fd, ExtendedAttributes& result) {
  ConsoleWait wait(console_);
  return inner().attributes(fd, result);
}

int WaitingFileSystem::setAttributes(int fd, const ExtendedAttributes& attributes) {
  ConsoleWait wait(console_);
  return inner().setAttributes(fd, attributes);
}

int WaitingFileSystem::tryLock(int fd) {
  ConsoleWait wait(console_);
  return inner().tryLock(fd);
}

int WaitingFileSystem::lockFolder(const std::string& path) {
  ConsoleWait wait(console_);
  return inner().lockFolder(path);
}

int WaitingFileSystem::holdLock(int fd) {
  ConsoleWait wait(console_);
  return inner().holdLock(fd);
}

int WaitingFileSystem::readLink(const std::string& path, std::string& target) {
  ConsoleWait wait(console_);
  return inner().readLink(path, target);
}

int WaitingFileSystem::openFolder(const std::string& path) {
  ConsoleWait wait(console_);
  return inner().openFolder(path);
}

int WaitingFileSystem::openFolderAt(int folder, const std::string& name) {
  ConsoleWait wait(console_);
  return inner().openFolderAt(folder, name);
}

int WaitingFileSystem::openFileAt(int folder, const std::string& name) {
  ConsoleWait wait(console_);
  return inner().openFileAt(folder, name);
}

int WaitingFileSystem::listAt(int folder, std::vector<FolderEntry>& entries) {
  ConsoleWait wait(console_);
  return inner().listAt(folder, entries);
}

int WaitingFileSystem::statusAt(int folder, const std::string& name, FileStatus& result,
                                bool followLinks) {
  ConsoleWait wait(console_);
  return inner().statusAt(folder, name, result, followLinks);
}

}  // namespace sys
