// One output file replaced whole: its new bytes go under a temporary name beside the target (or
// stay in memory, where a rename could not keep the target as it was), and are put in place only
// once every output of the run is complete, durably, keeping the target's owner, group and
// permission bits, and leaving the target untouched when the bytes are the same.
#pragma once

#include <string>

#include "system/file_system/file_system.h"

namespace sys {

class Replacement {
 public:
  // Prepares to replace `hostPath` (resolved; a regular file or none). A symbolic link is followed
  // to where it points, even when nothing is there yet; a target this process may not write is a
  // Failure. Temporary files that killed runs left in that folder go. `described` names the file
  // in messages (plain bulletin "TOP.BBS" (top.bbs)).
  Replacement(FileSystem& fileSystem, const std::string& hostPath, std::string described);
  // Removes the temporary file if it is still there.
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // The new bytes, complete: written under the temporary name and flushed to stable storage.
  void complete(const std::string& bytes);

  // Reads what the target holds now, before anything is put in place; a target that cannot be
  // read is a Failure.
  void readOld();

  // Puts the new bytes in place unless they are the target's already. Gives the folder that a
  // rename changed, which must then be synced, or empty.
  std::string putInPlace();

  // Brings back what the target held before putInPlace(), as far as the system lets it; also
  // after a putInPlace() that failed half-way.
  void restore();

 private:
  // Decides how the target is replaced and makes the temporary file.
  void prepare(const std::string& hostPath);
  void removeStaleTemporaries(const std::string& folder);
  bool makeTemporary(const std::string& folder);
  void writeInto(const std::string& path, const std::string& bytes);
  [[noreturn]] void failWith(const char* operation, int error, const std::string& path,
                             bool changesFolder);

  FileSystem& fileSystem_;
  std::string described_;
  std::string targetPath_;
  bool targetExisted_ = false;
  FileStatus targetStatus_;
  bool inPlace_ = false;       // written into the target instead of renamed over it
  std::string temporaryPath_;  // empty when there is none
  int temporaryFd_ = -1;       // held open, and locked, until the temporary file is renamed
  std::string newBytes_;
  std::string oldBytes_;
  bool touched_ = false;  // putInPlace() has begun to change the target
};

// The name of a temporary file of this program ("." + "zelvorin-PID-N.tmp"), and the process id
// it carries: 0 when `name` is none.
long temporaryOwner(const std::string& name);

}  // namespace sys
