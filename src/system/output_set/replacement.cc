#include "system/output_set/replacement.h"

#include <cerrno>
#include <cstring>

#include "system/failure.h"
#include "system/file_system/failure_reason.h"
#include "system/file_system/file_name.h"

namespace sys {

Replacement::Replacement(FileSystem& fileSystem, const std::string& hostPath, std::string described,
                         std::string workingFolder, bool own)
    : fileSystem_(fileSystem),
      described_(std::move(described)),
      workingFolder_(std::move(workingFolder)),
      keepOpen_(own),
      namedPath_(hostPath) {
  prepare(hostPath);
}

Replacement::~Replacement() {
  dropTemporary();
  dropKept();
  // A copy still here holds old bytes that could not be put back: a later run puts them back.
  if (copy_.fd >= 0) fileSystem_.close(copy_.fd);
  if (shown_ >= 0) fileSystem_.close(shown_);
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
  if (int error = fileSystem_.linkStatus(targetPath_, targetStatus_); error < 0) {
    failWith("cannot create", error, targetPath_, false);
  }
  if (targetStatus_.link) failWith("cannot create", -ELOOP, targetPath_, false);
  targetExisted_ = targetStatus_.exists;
  if (targetExisted_) {
    folderWritable_ = fileSystem_.checkWritable(folder) == 0;
    if (int error = fileSystem_.checkWritable(targetPath_); error < 0) {
      // One of the program's own that an earlier run as another user left: made anew, as this
      // user's file, where the folder lets it.
      if (!keepOpen_ || !folderWritable_) failWith("cannot create", error, targetPath_, false);
      madeAnew_ = true;
    }
  }
  // A rename would give the target's other names the old bytes, and needs a folder that can be
  // written: the file is then written into instead.
  if (targetExisted_ && !madeAnew_ && (targetStatus_.links > 1 || !folderWritable_)) {
    inPlace_ = true;
    return;
  }
  makeTemporary(folder);
}

void Replacement::removeStaleTemporaries(const std::string& folder) {
  std::vector<std::string> names;
  if (fileSystem_.list(folder, names) < 0) return;
  for (const std::string& name : names) {
    if (temporaryOwner(name) == 0) continue;
    std::string path = childPath(folder, name);
    int fd = -1;
    if (takeLeftTemporaryFile(fileSystem_, path, fd, false) != LeftFile::kTaken) continue;
    fileSystem_.remove(path);
    fileSystem_.close(fd);
  }
}

void Replacement::makeTemporary(const std::string& folder) {
  mode_t permissions = targetExisted_ ? (targetStatus_.mode & 0777) | 0200 : 0666;
  if (int error = makeTemporaryFile(fileSystem_, folder, kNewBytesSuffix, permissions, temporary_);
      error < 0) {
    std::string path = temporary_.path;
    temporary_ = TemporaryFile{};
    failWith("cannot create", error, path, true);
  }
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

void Replacement::complete(std::string bytes) {
  newBytes_ = std::move(bytes);
  if (inPlace_) return;
  std::string what = "cannot write " + described_ + ": ";
  if (ssize_t n = fileSystem_.write(temporary_.fd, newBytes_.data(), newBytes_.size()); n < 0) {
    fail(what + errorText(static_cast<int>(n)));
  }
}

void Replacement::readOld() {
  if (!targetExisted_) return;
  // The bytes, the time stamps and the attributes of one moment, from the one file that is
  // there: those a restore puts back.
  int fd =
      fileSystem_.open(targetPath_, FileSystem::OpenMode::kRead, 0, FileSystem::LastPart::kNoLink);
  if (fd < 0) failWith("cannot read", fd, targetPath_, false);
  int error = fileSystem_.fileStatus(fd, targetStatus_);
  if (error == 0 && !targetStatus_.regular) error = -EINVAL;
  if (error == 0) error = readRest(fileSystem_, fd, oldBytes_, targetStatus_.size);
  if (error == 0) error = fileSystem_.attributes(fd, oldAttributes_);
  if (error < 0) {
    fileSystem_.close(fd);
    failWith("cannot read", error, targetPath_, false);
  }
  // Shown, where the old file stays in place (the same bytes, or written into).
  if (keepOpen_) {
    shown_ = fd;
  } else {
    fileSystem_.close(fd);
  }
  // A second name made since the target was first looked at: its other names must see the new
  // bytes too.
  if (targetStatus_.links > 1 && !inPlace_ && !madeAnew_) writeIntoInstead();
}

void Replacement::writeIntoInstead() {
  dropTemporary();
  inPlace_ = true;
}

bool Replacement::takeOver() {
  FileStatus made;
  if (fileSystem_.fileStatus(temporary_.fd, made) < 0) return false;
  if ((made.owner != targetStatus_.owner || made.group != targetStatus_.group) &&
      fileSystem_.setOwner(temporary_.fd, targetStatus_.owner, targetStatus_.group) < 0) {
    return false;
  }
  if (int error = fileSystem_.setPermissions(temporary_.fd, targetStatus_.mode); error < 0) {
    fail("cannot write " + described_ + ": " + errorText(error));
  }
  // Last: an access control list among them sets the group's bits to the old file's again.
  return fileSystem_.setAttributes(temporary_.fd, oldAttributes_) == 0;
}

void Replacement::stage() {
  changes_ = !targetExisted_ || unreadable_ || oldBytes_ != newBytes_;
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
  if (!inPlace_ && targetExisted_ && !madeAnew_ && !takeOver()) {
    // The new file could not be the old one's: the old one is written into instead.
    writeIntoInstead();
  }
  if (inPlace_) {
    std::string folder = folderWritable_ ? folderOf(targetPath_) : workingFolder_;
    OldFile old = oldFile();
    old.newBytes = newBytes_;
    if (int error = writeCopy(fileSystem_, folder, old, copy_); error < 0) {
      std::string path = copy_.path;
      copy_ = TemporaryFile{};
      fail(what + failureReason(fileSystem_, error, path, true));
    }
    return;
  }
  if (temporary_.fd >= 0) {
    // Flushed only now that it is known to replace the target: bytes that turn out to be the
    // old ones never need to reach the disk.
    if (int error = fileSystem_.sync(temporary_.fd); error < 0) fail(what + errorText(error));
    int error = fileSystem_.fileStatus(temporary_.fd, newStatus_);
    fileSystem_.close(temporary_.fd);
    temporary_.fd = -1;
    if (error < 0) failWith("cannot write", error, temporary_.path, false);
  }
  // The name must still lead to the file written: one that another user put there instead would
  // be put in the target's place.
  FileStatus named;
  int error = fileSystem_.linkStatus(temporary_.path, named);
  if (error == 0 &&
      (!named.regular || named.device != newStatus_.device || named.inode != newStatus_.inode)) {
    error = kAnotherFileThere;
  }
  if (error < 0) failWith("cannot write", error, temporary_.path, false);
  if (keepOpen_) holdNewFile();
  // The old file keeps a name until the others are in place; where the file system has no hard
  // links, the new file takes its place in one swap, and the old one keeps the new one's name.
  if (targetExisted_ && keepUnderTemporaryName(fileSystem_, targetPath_, kept_) < 0) {
    kept_.clear();
    exchange_ = true;
  }
}

void Replacement::holdNewFile() {
  // The new file, held from before it goes in place: the one shown is the one the run wrote.
  if (shown_ >= 0) fileSystem_.close(shown_);
  int fd = fileSystem_.open(temporary_.path, FileSystem::OpenMode::kRead, 0,
                            FileSystem::LastPart::kNoLink);
  FileStatus opened;
  int error = fd < 0 ? fd : fileSystem_.fileStatus(fd, opened);
  if (error == 0 && (opened.device != newStatus_.device || opened.inode != newStatus_.inode)) {
    error = kAnotherFileThere;
  }
  if (error < 0) {
    if (fd >= 0) fileSystem_.close(fd);
    shown_ = -1;
    failWith("cannot read", error, temporary_.path, false);
  }
  shown_ = fd;
}

SetMember Replacement::member() const {
  SetMember member;
  member.target = targetPath_;
  if (targetExisted_) {
    member.oldDevice = targetStatus_.device;
    member.oldInode = targetStatus_.inode;
  }
  if (inPlace_) {
    member.how = SetMember::How::kWrittenInto;
    member.keptPath = copy_.path;
    return member;
  }
  member.how = exchange_ ? SetMember::How::kExchanged : SetMember::How::kRenamed;
  member.newPath = temporary_.path;
  member.newDevice = newStatus_.device;
  member.newInode = newStatus_.inode;
  member.keptPath = kept_;
  return member;
}

void Replacement::writeInPlace() {
  touched_ = true;
  if (int error =
          writeInto(fileSystem_, targetPath_, targetStatus_.device, targetStatus_.inode, newBytes_);
      error < 0) {
    failWith("cannot write", error, targetPath_, false);
  }
}

void Replacement::rename() {
  if (exchange_) {
    int error = fileSystem_.exchange(temporary_.path, targetPath_);
    if (error == 0) {
      // The old file now has the new one's name: it is kept there until the others are in place.
      touched_ = true;
      kept_ = temporary_.path;
      temporary_.path.clear();
      return;
    }
    // Neither a second name nor a swap: the old bytes and time stamps, read already, are what
    // a restore puts back.
    if (error != -ENOTSUP) failWith("cannot write", error, targetPath_, true);
  }
  if (int error = fileSystem_.rename(temporary_.path, targetPath_); error < 0) {
    failWith("cannot write", error, targetPath_, true);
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
                 oldBytes_,
                 std::nullopt};
}

void Replacement::finish() {
  dropKept();
  removeCopy(fileSystem_, copy_);
}

int Replacement::takeShownFile() {
  int fd = shown_;
  shown_ = -1;
  return fd;
}

bool Replacement::restore() {
  // What was held to be shown is no longer to be shown (and must not keep the old file out).
  if (shown_ >= 0) fileSystem_.close(shown_);
  shown_ = -1;
  if (!touched_) {
    dropKept();
    removeCopy(fileSystem_, copy_);
    return true;
  }
  touched_ = false;
  if (!targetExisted_) {
    int error = fileSystem_.remove(targetPath_);
    return error == 0 || error == -ENOENT;
  }
  if (inPlace_) {
    // The copy stays where its bytes could not be put back, for a later run to put back.
    if (putBack(fileSystem_, oldFile()) < 0) return false;
    removeCopy(fileSystem_, copy_);
    return true;
  }
  if (!kept_.empty() && fileSystem_.rename(kept_, targetPath_) == 0) {
    forgetTemporaryFile(kept_);
    kept_.clear();
    return true;
  }
  dropKept();
  return writeBack();
}

bool Replacement::writeBack() {
  if (unreadable_) return false;  // nothing known to write back
  TemporaryFile back;
  mode_t permissions = (targetStatus_.mode & 0777) | 0200;
  if (makeTemporaryFile(fileSystem_, folderOf(targetPath_), kNewBytesSuffix, permissions, back) ==
      0) {
    bool made = fileSystem_.write(back.fd, oldBytes_.data(), oldBytes_.size()) >= 0 &&
                fileSystem_.sync(back.fd) == 0 &&
                fileSystem_.setOwner(back.fd, targetStatus_.owner, targetStatus_.group) >= 0 &&
                fileSystem_.setPermissions(back.fd, targetStatus_.mode) == 0 &&
                fileSystem_.setAttributes(back.fd, oldAttributes_) == 0 &&
                fileSystem_.setTimes(back.fd, targetStatus_.accessed, targetStatus_.modified) == 0;
    fileSystem_.close(back.fd);
    if (made && fileSystem_.rename(back.path, targetPath_) == 0) {
      forgetTemporaryFile(back.path);
      return true;
    }
    fileSystem_.remove(back.path);
    forgetTemporaryFile(back.path);
  }
  // No new file can be made (a full disk): the old bytes and time stamps go into the file that is
  // at the target now, which took the old one's owner, bits and attributes already.
  FileStatus now;
  if (fileSystem_.linkStatus(targetPath_, now) < 0 || !now.regular) return false;
  OldFile old = oldFile();
  old.device = now.device;
  old.inode = now.inode;
  return putBack(fileSystem_, old) == 0;
}

}  // namespace sys
