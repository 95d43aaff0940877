#include "system/files/replacement.h"

#include <cerrno>
#include <cstring>

#include "system/failure.h"
#include "system/file_system/failure_reason.h"
#include "system/file_system/file_name.h"

namespace sys {
namespace {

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

}  // namespace

Replacement::Replacement(FileSystem& fileSystem, const std::string& hostPath, std::string described,
                         std::string workingFolder)
    : fileSystem_(fileSystem),
      described_(std::move(described)),
      workingFolder_(std::move(workingFolder)) {
  prepare(hostPath);
}

Replacement::~Replacement() {
  dropTemporary();
  dropKept();
  // A copy still here holds old bytes that could not be put back: a later run puts them back.
  if (copy_.fd >= 0) fileSystem_.close(copy_.fd);
}

void Replacement::failWith(const char* operation, int error, const std::string& path,
                           bool changesFolder) {
  fail(std::string(operation) + " " + described_ + ": " +
       failureReason(fileSystem_, error, path, changesFolder));
}

void Replacement::prepare(const std::string& hostPath) {
  targetPath_ = followLinks(fileSystem_, hostPath);
  std::string folder = folderOf(targetPath_);
  // First, so that an old target that a killed run kept under a second name has one name again.
  removeStaleTemporaries(folder);
  if (int error = fileSystem_.status(targetPath_, targetStatus_); error < 0) {
    failWith("cannot create", error, targetPath_, false);
  }
  targetExisted_ = targetStatus_.exists;
  if (targetExisted_) {
    if (int error = fileSystem_.checkWritable(targetPath_); error < 0) {
      failWith("cannot create", error, targetPath_, false);
    }
    folderWritable_ = fileSystem_.checkWritable(folder) == 0;
  }
  // A rename would give the target's other names the old bytes, and needs a folder that can be
  // written: the file is then written into instead.
  if (targetExisted_ && (targetStatus_.links > 1 || !folderWritable_)) {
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
    int fd = takeLeftTemporaryFile(fileSystem_, path);
    if (fd < 0) continue;
    fileSystem_.remove(path);
    fileSystem_.close(fd);
  }
}

bool Replacement::makeTemporary(const std::string& folder) {
  mode_t permissions = targetExisted_ ? (targetStatus_.mode & 0777) | 0200 : 0666;
  if (int error = makeTemporaryFile(fileSystem_, folder, kNewBytesSuffix, permissions, temporary_);
      error < 0) {
    std::string path = temporary_.path;
    temporary_ = TemporaryFile{};
    failWith("cannot create", error, path, true);
  }
  if (!targetExisted_) return true;
  FileStatus made;
  if (fileSystem_.status(temporary_.path, made) < 0 || made.owner != targetStatus_.owner ||
      made.group != targetStatus_.group) {
    if (fileSystem_.setOwner(temporary_.path, targetStatus_.owner, targetStatus_.group) < 0) {
      // The new file could not be the old one's: the old one is written into instead.
      dropTemporary();
      return false;
    }
  }
  return true;
}

void Replacement::dropTemporary() {
  if (temporary_.fd >= 0) fileSystem_.close(temporary_.fd);
  temporary_.fd = -1;
  if (temporary_.path.empty()) return;
  fileSystem_.remove(temporary_.path);
  forgetTemporaryFile(temporary_.path);
  temporary_.path.clear();
}

void Replacement::dropKept() {
  if (kept_.empty()) return;
  fileSystem_.remove(kept_);
  forgetTemporaryFile(kept_);
  kept_.clear();
}

void Replacement::complete(const std::string& bytes) {
  newBytes_ = bytes;
  if (inPlace_) return;
  std::string what = "cannot write " + described_ + ": ";
  if (ssize_t n = fileSystem_.write(temporary_.fd, bytes.data(), bytes.size()); n < 0) {
    fail(what + errorText(static_cast<int>(n)));
  }
  if (int error = fileSystem_.sync(temporary_.fd); error < 0) fail(what + errorText(error));
}

void Replacement::readOld() {
  if (!targetExisted_) return;
  // The time stamps and the bytes of one moment: those a restore puts back.
  if (int error = fileSystem_.status(targetPath_, targetStatus_); error < 0) {
    failWith("cannot read", error, targetPath_, false);
  }
  if (int error = readWhole(fileSystem_, targetPath_, oldBytes_); error < 0) {
    failWith("cannot read", error, targetPath_, false);
  }
}

void Replacement::stage() {
  changes_ = !targetExisted_ || oldBytes_ != newBytes_;
  if (!changes_) {
    // The same bytes: the old file stays untouched, its time stamp too. A temporary file that
    // cannot be removed replaces it instead, so that none is left behind.
    if (inPlace_) return;
    if (temporary_.fd >= 0) fileSystem_.close(temporary_.fd);
    temporary_.fd = -1;
    if (fileSystem_.remove(temporary_.path) == 0) {
      forgetTemporaryFile(temporary_.path);
      temporary_.path.clear();
      return;
    }
    changes_ = true;
  }
  std::string what = "cannot write " + described_ + ": ";
  if (inPlace_) {
    std::string folder = folderWritable_ ? folderOf(targetPath_) : workingFolder_;
    if (int error = writeCopy(fileSystem_, folder, oldFile(), copy_); error < 0) {
      std::string path = copy_.path;
      copy_ = TemporaryFile{};
      fail(what + failureReason(fileSystem_, error, path, true));
    }
    return;
  }
  if (targetExisted_) {
    if (int error = fileSystem_.setPermissions(temporary_.path, targetStatus_.mode); error < 0) {
      fail(what + errorText(error));
    }
  }
  if (temporary_.fd >= 0) fileSystem_.close(temporary_.fd);
  temporary_.fd = -1;
  // The old file keeps a name until the others are in place; where the file system has no hard
  // links, its bytes and time stamps (read already) are what a restore puts back.
  if (targetExisted_ && keepUnderTemporaryName(fileSystem_, targetPath_, kept_) < 0) kept_.clear();
}

void Replacement::writeInPlace() {
  touched_ = true;
  if (int error = writeInto(fileSystem_, targetPath_, newBytes_); error < 0) {
    fail("cannot write " + described_ + ": " + failureReason(fileSystem_, error, targetPath_));
  }
}

void Replacement::rename() {
  if (int error = fileSystem_.rename(temporary_.path, targetPath_); error < 0) {
    fail("cannot write " + described_ + ": " +
         failureReason(fileSystem_, error, targetPath_, true));
  }
  touched_ = true;
  forgetTemporaryFile(temporary_.path);
  temporary_.path.clear();
}

std::string Replacement::folder() const { return folderOf(targetPath_); }

OldFile Replacement::oldFile() const {
  return OldFile{targetPath_,
                 targetStatus_.device,
                 targetStatus_.inode,
                 targetStatus_.accessed,
                 targetStatus_.modified,
                 oldBytes_};
}

void Replacement::finish() {
  dropKept();
  removeCopy(fileSystem_, copy_);
}

void Replacement::restore() {
  if (!touched_) {
    dropKept();
    removeCopy(fileSystem_, copy_);
    return;
  }
  touched_ = false;
  if (!targetExisted_) {
    fileSystem_.remove(targetPath_);
    return;
  }
  if (inPlace_) {
    // The copy stays where its bytes could not be put back, for a later run to put back.
    if (putBack(fileSystem_, oldFile()) == 0) removeCopy(fileSystem_, copy_);
    return;
  }
  if (!kept_.empty() && fileSystem_.rename(kept_, targetPath_) == 0) {
    forgetTemporaryFile(kept_);
    kept_.clear();
    return;
  }
  dropKept();
  writeBack();
}

void Replacement::writeBack() {
  try {
    if (!makeTemporary(folderOf(targetPath_))) {
      putBack(fileSystem_, oldFile());
      return;
    }
    complete(oldBytes_);
    fileSystem_.setPermissions(temporary_.path, targetStatus_.mode);
    fileSystem_.setTimes(temporary_.path, targetStatus_.accessed, targetStatus_.modified);
    fileSystem_.close(temporary_.fd);
    temporary_.fd = -1;
    if (fileSystem_.rename(temporary_.path, targetPath_) == 0) {
      forgetTemporaryFile(temporary_.path);
      temporary_.path.clear();
    }
  } catch (const Failure&) {
    // As far as the system lets it: the failure that called for the restore is the one reported.
  }
}

}  // namespace sys
