/*
 * Opens one file of a store for reading and gives its bytes and its failure messages. Both
 * constructors lead to open(), which sets the descriptor, the size and the quoted name that the
 * other methods rely on. The size is taken once, at opening, so head(), checkWholeRecords() and
 * the header's forEachRecord() judge the file by that length even if it changes afterwards.
 */
#include "listing/stores/store_file.h"

#include <algorithm>
#include <cerrno>

#include "system/failure.h"
#include "system/file_system/failure_reason.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"

namespace listing {

std::string grouped(std::uint64_t number) {
  std::string digits = std::to_string(number);
  // Works from the right, so that each comma leaves the positions still to come unchanged: 1234567
  // becomes 1234,567 and then 1,234,567.
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

StoreFile::StoreFile(sys::Files& files, std::string_view name, const std::string& hostPath,
                     std::string_view role)
    : hostPath_(hostPath) {
  open(files, name, role);
}

StoreFile::StoreFile(sys::Files& files, std::string_view name, std::string_view role) {
  if (files.deviceNamed(name) != sys::Device::kNone) {
    sys::fail("cannot open " + files.describe(role, name) + ": device not available");
  }
  hostPath_ = files.resolve(name);
  open(files, name, role);
}

StoreFile::~StoreFile() {
  if (fd_ >= 0) fileSystem_->close(fd_);
}

void StoreFile::open(sys::Files& files, std::string_view name, std::string_view role) {
  fileSystem_ = &files.fileSystem();
  sys::FileSystem& fileSystem = *fileSystem_;
  quoted_ = sys::quoted(name);
  if (sys::hostPathTellsMore(name, hostPath_, fileSystem.hostNames())) {
    quoted_ += " (" + sys::escaped(hostPath_) + ")";
  }
  std::string described = role.empty() ? quoted_ : std::string(role) + " " + quoted_;
  sys::FileStatus status;
  int error = fileSystem.status(hostPath_, status);
  if (error == 0 && !status.exists) error = -ENOENT;
  if (error == 0 && status.directory) error = -EISDIR;
  if (error == 0 && !status.regular) {
    sys::fail("cannot open " + described + ": it is not a regular file");
  }
  if (error == 0) {
    // A signal may interrupt the open; it is tried again once the break key has been honoured.
    while ((fd_ = fileSystem.open(hostPath_, sys::FileSystem::OpenMode::kRead)) == -EINTR) {
      sys::checkBreak();
    }
    if (fd_ < 0) error = fd_;
  }
  if (error == 0) {
    sys::FileStatus opened;
    error = fileSystem.fileStatus(fd_, opened);
    // What was looked at before the open may have been swapped for something else since.
    if (error == 0 && !opened.regular) {
      sys::fail("cannot open " + described + ": it is not a regular file");
    }
    size_ = opened.size;
  }
  // This opening is there for the message it fails with; if it succeeds after all, the file is
  // closed again and `error`, still -ENOENT, fails below.
  if (error == -ENOENT) {
    // The program's own opening of a missing file says where it looked, and which drive letter
    // no folder stands for.
    files.openForReading(1, name, role);
    files.closeFile(1);
  }
  if (error < 0) {
    sys::fail("cannot open " + described + ": " + sys::failureReason(fileSystem, error, hostPath_));
  }
}

std::size_t StoreFile::readAt(std::uint64_t offset, char* data, std::size_t size) {
  std::size_t done = 0;
  // One read may give fewer bytes than asked for, so reading goes on until the request is filled
  // or a read gives 0, the end of the file.
  while (done < size) {
    ssize_t n = fileSystem_->readAt(fd_, offset + done, data + done, size - done);
    if (n == -EINTR) {
      sys::checkBreak();
      continue;
    }
    if (n < 0) sys::fail("cannot read " + quoted_ + ": " + sys::errorText(static_cast<int>(n)));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::string StoreFile::head(std::size_t size) {
  // Capped at the size seen at opening, so that a large request allocates no more than the file
  // held; the resize after it drops what a file shortened since did not give.
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, size_)), '\0');
  bytes.resize(readAt(0, bytes.data(), bytes.size()));
  return bytes;
}

void StoreFile::checkWholeRecords(std::size_t recordSize, std::string_view kind) const {
  // An empty file passes, as zero records; `recordSize` must not be 0.
  if (size_ % recordSize == 0) return;
  sys::fail(quoted_ + " is not " + std::string(kind) + " (a record is " + grouped(recordSize) +
            " bytes; this file is " + grouped(size_) + " bytes)");
}

void StoreFile::failLength(std::string_view kind, std::uint64_t number, std::string_view field,
                           std::size_t length, std::size_t size) const {
  std::string whose = number == 0 ? "its " : "record " + grouped(number) + "'s ";
  failKind(kind, whose + std::string(field) + " has a length of " + std::to_string(length) +
                     " in a field of " + std::to_string(size) + " bytes");
}

void StoreFile::failKind(std::string_view kind, std::string_view why) const {
  sys::fail(quoted_ + " is not " + std::string(kind) + ": " + std::string(why));
}

void StoreFile::failShorter() const {
  sys::fail("cannot read " + quoted_ + ": it became shorter while it was read");
}

}  // namespace listing
