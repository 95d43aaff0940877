#include "system/files/replacement.h"

#include <cerrno>
#include <cstring>
#include <set>

#include "system/failure.h"
#include "system/file_system/failure_reason.h"
#include "system/file_system/file_name.h"

namespace sys {
namespace {

constexpr std::string_view kTemporaryPrefix = ".zelvorin-";
constexpr std::string_view kTemporarySuffix = ".tmp";

// Reads the whole of the file at `path` into `bytes`; gives 0, or minus an errno value.
int readWhole(FileSystem& fileSystem, const std::string& path, std::string& bytes) {
  int fd = fileSystem.open(path, FileSystem::OpenMode::kRead);
  if (fd < 0) return fd;
  bytes.clear();
  char buffer[1 << 14];
  ssize_t n;
  while ((n = fileSystem.read(fd, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  fileSystem.close(fd);
  return n < 0 ? static_cast<int>(n) : 0;
}

// The temporary files this process has made: the others of its own id are left over too.
std::set<std::string>& ownTemporaries() {
  static std::set<std::string> paths;
  return paths;
}

}  // namespace

long temporaryOwner(const std::string& name) {
  std::string_view rest = name;
  if (!rest.starts_with(kTemporaryPrefix) || !rest.ends_with(kTemporarySuffix)) return 0;
  rest.remove_prefix(kTemporaryPrefix.size());
  rest.remove_suffix(kTemporarySuffix.size());
  std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9) return 0;
  long id = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (i == dash) continue;
    if (rest[i] < '0' || rest[i] > '9') return 0;
    if (i < dash) id = id * 10 + (rest[i] - '0');
  }
  return dash + 1 < rest.size() ? id : 0;
}

Replacement::Replacement(FileSystem& fileSystem, const std::string& hostPath, std::string described)
    : fileSystem_(fileSystem), described_(std::move(described)) {
  prepare(hostPath);
}

Replacement::~Replacement() {
  if (temporaryFd_ >= 0) fileSystem_.close(temporaryFd_);
  if (!temporaryPath_.empty()) {
    fileSystem_.remove(temporaryPath_);
    ownTemporaries().erase(temporaryPath_);
  }
}

void Replacement::failWith(const char* operation, int error, const std::string& path,
                           bool changesFolder) {
  fail(std::string(operation) + " " + described_ + ": " +
       failureReason(fileSystem_, error, path, changesFolder));
}

void Replacement::prepare(const std::string& hostPath) {
  targetPath_ = followLinks(fileSystem_, hostPath);
  if (int error = fileSystem_.status(targetPath_, targetStatus_); error < 0) {
    failWith("cannot create", error, targetPath_, false);
  }
  targetExisted_ = targetStatus_.exists;
  if (targetExisted_) {
    if (int error = fileSystem_.checkWritable(targetPath_); error < 0) {
      failWith("cannot create", error, targetPath_, false);
    }
  }
  std::string folder = folderOf(targetPath_);
  removeStaleTemporaries(folder);
  // A rename would give the target's other names the old bytes, and needs a folder that can be
  // written: the file is then written into instead.
  if (targetExisted_ && (targetStatus_.links > 1 || fileSystem_.checkWritable(folder) < 0)) {
    inPlace_ = true;
    return;
  }
  if (!makeTemporary(folder)) inPlace_ = true;
}

void Replacement::removeStaleTemporaries(const std::string& folder) {
  std::vector<std::string> names;
  if (fileSystem_.list(folder, names) < 0) return;
  for (const std::string& name : names) {
    if (temporaryOwner(name) == 0) continue;
    std::string path = childPath(folder, name);
    // A run holds its temporary files locked for as long as it lives: one that no run holds was
    // left by a run that was killed, whatever process has the id in its name now. Only a plain
    // file is looked at (opening a named pipe would wait).
    FileStatus status;
    if (ownTemporaries().count(path) || fileSystem_.status(path, status) < 0 || !status.regular) {
      continue;
    }
    int fd = fileSystem_.open(path, FileSystem::OpenMode::kRead);
    if (fd < 0) continue;
    if (fileSystem_.tryLock(fd) == 0) fileSystem_.remove(path);
    fileSystem_.close(fd);
  }
}

bool Replacement::makeTemporary(const std::string& folder) {
  static unsigned serial = 0;
  mode_t permissions = targetExisted_ ? (targetStatus_.mode & 0777) | 0200 : 0666;
  int fd = -EEXIST;
  std::string path;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    std::string temporary(kTemporaryPrefix);
    temporary += std::to_string(fileSystem_.processId()) + "-" + std::to_string(++serial);
    temporary += kTemporarySuffix;
    path = childPath(folder, temporary);
    fd = fileSystem_.open(path, FileSystem::OpenMode::kCreateNew, permissions);
    if (fd == -EEXIST) continue;
    if (fd < 0) failWith("cannot create", fd, path, true);
    // Locked while this run lives, so that no other run takes it for one a killed run left. Another
    // run that was just then clearing up may have taken it first: a new name is made then.
    FileStatus made;
    if (fileSystem_.tryLock(fd) == -EWOULDBLOCK ||
        (fileSystem_.status(path, made) == 0 && !made.exists)) {
      fileSystem_.close(fd);
      fd = -EEXIST;
    }
  }
  if (fd < 0) failWith("cannot create", fd, path, true);
  temporaryPath_ = path;
  temporaryFd_ = fd;
  ownTemporaries().insert(path);
  if (!targetExisted_) return true;
  FileStatus made;
  if (fileSystem_.status(path, made) < 0 || made.owner != targetStatus_.owner ||
      made.group != targetStatus_.group) {
    if (fileSystem_.setOwner(path, targetStatus_.owner, targetStatus_.group) < 0) {
      // The new file could not be the old one's: the old one is written into instead.
      fileSystem_.close(temporaryFd_);
      fileSystem_.remove(temporaryPath_);
      ownTemporaries().erase(temporaryPath_);
      temporaryFd_ = -1;
      temporaryPath_.clear();
      return false;
    }
  }
  return true;
}

void Replacement::complete(const std::string& bytes) {
  newBytes_ = bytes;
  if (inPlace_) return;
  std::string what = "cannot write " + described_ + ": ";
  if (ssize_t n = fileSystem_.write(temporaryFd_, bytes.data(), bytes.size()); n < 0) {
    fail(what + errorText(static_cast<int>(n)));
  }
  if (int error = fileSystem_.sync(temporaryFd_); error < 0) fail(what + errorText(error));
}

void Replacement::readOld() {
  if (!targetExisted_) return;
  if (int error = readWhole(fileSystem_, targetPath_, oldBytes_); error < 0) {
    failWith("cannot read", error, targetPath_, false);
  }
}

void Replacement::writeInto(const std::string& path, const std::string& bytes) {
  std::string what = "cannot write " + described_ + ": ";
  int fd = fileSystem_.open(path, FileSystem::OpenMode::kWrite);
  if (fd < 0) fail(what + failureReason(fileSystem_, fd, path));
  int error = 0;
  if (ssize_t n = fileSystem_.write(fd, bytes.data(), bytes.size()); n < 0) {
    error = static_cast<int>(n);
  } else {
    error = fileSystem_.sync(fd);
  }
  int closed = fileSystem_.close(fd);
  if (error == 0) error = closed;
  if (error < 0) fail(what + errorText(error));
}

std::string Replacement::putInPlace() {
  if (targetExisted_ && oldBytes_ == newBytes_) {
    // The same bytes: the old file stays untouched, its time stamp too. A temporary file that
    // cannot be removed replaces it instead, so that none is left behind.
    if (inPlace_) return {};
    fileSystem_.close(temporaryFd_);
    temporaryFd_ = -1;
    if (fileSystem_.remove(temporaryPath_) == 0) {
      ownTemporaries().erase(temporaryPath_);
      temporaryPath_.clear();
      return {};
    }
  }
  if (inPlace_) {
    // Whatever a failure leaves of the writing, restore() writes the old bytes back.
    touched_ = true;
    writeInto(targetPath_, newBytes_);
    return {};
  }
  std::string what = "cannot write " + described_ + ": ";
  if (targetExisted_) {
    if (int error = fileSystem_.setPermissions(temporaryPath_, targetStatus_.mode); error < 0) {
      fail(what + errorText(error));
    }
  }
  if (int error = fileSystem_.rename(temporaryPath_, targetPath_); error < 0) {
    fail(what + failureReason(fileSystem_, error, targetPath_, true));
  }
  touched_ = true;
  ownTemporaries().erase(temporaryPath_);
  temporaryPath_.clear();
  if (temporaryFd_ >= 0) fileSystem_.close(temporaryFd_);
  temporaryFd_ = -1;
  return folderOf(targetPath_);
}

void Replacement::restore() {
  if (!touched_) return;
  touched_ = false;
  if (!targetExisted_) {
    fileSystem_.remove(targetPath_);
    return;
  }
  try {
    if (inPlace_ || !makeTemporary(folderOf(targetPath_))) {
      writeInto(targetPath_, oldBytes_);
      return;
    }
    complete(oldBytes_);
    fileSystem_.setPermissions(temporaryPath_, targetStatus_.mode);
    if (fileSystem_.rename(temporaryPath_, targetPath_) == 0) {
      ownTemporaries().erase(temporaryPath_);
      temporaryPath_.clear();
    }
  } catch (const Failure&) {
    // As far as the system lets it: the failure that called for the restore is the one reported.
  }
}

}  // namespace sys
