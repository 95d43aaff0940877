// One output file replaced whole: its new bytes go under a temporary name beside the target (or
// stay in memory, where a rename could not keep the target as it was), and are put in place only
// once every output of the run is complete, durably, keeping the target's owner, group and
// permission bits, and leaving the target untouched when the bytes are the same.
#pragma once

#include <string>

#include "system/file_system.h"

namespace sys {

class Files;

class Replacement {
 public:
  // Prepares to replace `hostPath` (resolved; a regular file or none). A symbolic link is followed
  // to where it points, even when nothing is there yet. Temporary files that killed runs left in
  // that folder go. `what` starts every message ("cannot create plain bulletin "TOP.BBS": ").
  Replacement(Files& files, const std::string& hostPath, std::string name, std::string what);
  // Removes the temporary file if it is still there.
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // The new bytes, complete: written under the temporary name and flushed to stable storage.
  void complete(const std::string& bytes);

  // Puts the new bytes in place unless they are the target's already. Gives the folder that a
  // rename changed, which must then be synced, or empty.
  std::string putInPlace();

  // Brings back what the target held before putInPlace(), as far as the system lets it.
  void restore();

  // The target's folder is synced after the renames; `what` names it in a failure.
  const std::string& target() const { return targetPath_; }
  const std::string& name() const { return name_; }

 private:
  // Decides how the target is replaced and makes the temporary file.
  void prepare(const std::string& hostPath);
  // The target's canonical path, symbolic links followed; for a file not there yet, its folder's
  // canonical path and its name.
  std::string followLink(const std::string& hostPath);
  void removeStaleTemporaries(const std::string& folder);
  bool makeTemporary(const std::string& folder);
  void writeInto(const std::string& path, const std::string& bytes, bool create);
  [[noreturn]] void failWith(int error, const std::string& path);

  Files& files_;
  FileSystem& fileSystem_;
  std::string name_;
  std::string what_;
  std::string targetPath_;
  bool targetExisted_ = false;
  FileStatus targetStatus_;
  bool inPlace_ = false;       // written into the target instead of renamed over it
  std::string temporaryPath_;  // empty when there is none
  int temporaryFd_ = -1;       // held open, and locked, until the temporary file is renamed
  std::string newBytes_;
  std::string oldBytes_;
  bool replaced_ = false;  // putInPlace() changed the target
};

// The name of a temporary file of this program ("." + "zelvorin-PID-N.tmp"), and the process id
// it carries: 0 when `name` is none.
long temporaryOwner(const std::string& name);

}  // namespace sys
