// One output file replaced whole: its new bytes go under a temporary name beside the target (or
// stay in memory, where a rename could not keep the target as it was, and are then written into
// it), and are put in place only once every output of the run is complete, durably, keeping the
// target's owner, group and permission bits, and leaving the target untouched when the bytes are
// the same. Until all the outputs are in place, the old target is kept: under a name of its own
// (a hard link), or, for a file written into, as a copy of its old bytes.
#pragma once

#include <string>

#include "system/file_system/file_system.h"
#include "system/files/in_place_copy.h"
#include "system/files/temporary_file.h"

namespace sys {

class Replacement {
 public:
  // Prepares to replace `hostPath` (resolved; a regular file or none). A symbolic link is followed
  // to where it points, even when nothing is there yet; a target this process may not write is a
  // Failure. Temporary files that killed runs left in that folder go. `described` names the file
  // in messages (plain bulletin "TOP.BBS" (top.bbs)). The copy of the old bytes of a target
  // written into goes beside it, or into `workingFolder` when its own folder cannot be written.
  Replacement(FileSystem& fileSystem, const std::string& hostPath, std::string described,
              std::string workingFolder = ".");
  // Removes the temporary file and the old target's other name if they are still there.
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // The new bytes, complete: written under the temporary name and flushed to stable storage.
  void complete(const std::string& bytes);

  // Reads what the target holds now, before anything is put in place; a target that cannot be
  // read is a Failure.
  void readOld();

  // Everything that can be done before the target changes. Bytes that are the target's already
  // change nothing. Else the new file gets the target's permission bits and is closed, and the old
  // target is kept under a temporary name of its own; or, for a target written into, the copy of
  // its old bytes is made and flushed.
  void stage();
  // After stage(): whether the target changes, and whether it is written into.
  bool changes() const { return changes_; }
  bool writtenInto() const { return inPlace_; }

  // Writes the new bytes into the target (one written into).
  void writeInPlace();
  // Renames the new file over the target (one replaced), and does nothing else.
  void rename();
  // The folder the rename changed, to be synced after the renames.
  std::string folder() const;

  // Once every output is in place and on the disk: the old target's other name, or the copy of
  // its old bytes, goes.
  void finish();

  // Brings back the old target as far as the system lets it: the old file itself (its kept name
  // renamed back), or its old bytes with their time stamps. Also after a change that failed
  // half-way, and after stage() alone, whose leftovers it removes.
  void restore();

 private:
  // Decides how the target is replaced and makes the temporary file.
  void prepare(const std::string& hostPath);
  void removeStaleTemporaries(const std::string& folder);
  bool makeTemporary(const std::string& folder);
  // The target as readOld() found it.
  OldFile oldFile() const;
  void dropTemporary();
  void dropKept();
  // Writes the old bytes back as a new file with the old time stamps, where no name kept the old
  // file itself.
  void writeBack();
  [[noreturn]] void failWith(const char* operation, int error, const std::string& path,
                             bool changesFolder);

  FileSystem& fileSystem_;
  std::string described_;
  std::string workingFolder_;
  std::string targetPath_;
  bool targetExisted_ = false;
  bool folderWritable_ = true;
  FileStatus targetStatus_;
  bool inPlace_ = false;     // written into the target instead of renamed over it
  TemporaryFile temporary_;  // the new bytes; empty path when there is none
  std::string kept_;         // the old target's other name, or empty
  TemporaryFile copy_;       // the old bytes of a target written into
  std::string newBytes_;
  std::string oldBytes_;
  bool changes_ = false;
  bool touched_ = false;  // the target has begun to change
};

}  // namespace sys
