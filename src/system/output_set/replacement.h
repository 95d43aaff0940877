// One output file replaced whole: its new bytes go under a temporary name beside the target (or
// stay in memory, where a rename could not keep the target as it was, and are then written into
// it), and are put in place only once every output of the run is complete, durably, keeping the
// target's owner, group, permission bits and extended attributes (all set on the open file), and
// leaving the target untouched when the bytes are the same. Until all the outputs are in place,
// the old target is kept: under a name of its own (a hard link, or where there is none, the name
// the new file had, the two swapped in one step), or, for a file written into, as a copy of its
// old bytes. The target is opened, read and written into without following a link at its name.
#pragma once

#include <string>

#include "system/file_system/file_system.h"
#include "system/output_set/in_place_copy.h"
#include "system/output_set/set_record.h"
#include "system/output_set/temporary_file.h"

namespace sys {

class Replacement {
 public:
  // Prepares to replace `hostPath` (resolved; a regular file or none). A symbolic link is followed
  // to where it points, even when nothing is there yet; a target this process may not write is a
  // Failure. Temporary files that killed runs left in that folder go. `described` names the file
  // in messages (plain bulletin "TOP.BBS" (top.bbs)). The copy of the old bytes of a target
  // written into goes beside it, or into `workingFolder` when its own folder cannot be written.
  // With `own` (one of the program's own names, which no link leads to), a target that this
  // process may not write but whose folder it may is replaced by a file of its own, and the file
  // in place at the end stays open for reading (takeShownFile()).
  Replacement(FileSystem& fileSystem, const std::string& hostPath, std::string described,
              std::string workingFolder = ".", bool own = false);
  // Removes the temporary file and the old target's other name if they are still there.
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // The new bytes, complete: written under the temporary name (flushed to stable storage by
  // stage(), once they are known to replace the target).
  void complete(std::string bytes);

  // Reads what the target holds now (its bytes, status and extended attributes, from the file
  // opened once), before anything is put in place; a target that cannot be read, or that a link
  // has taken the place of, is a Failure.
  void readOld();

  // Everything that can be done before the target changes. Bytes that are the target's already
  // change nothing. Else the new file gets the target's owner, group, permission bits and
  // extended attributes, is flushed to stable storage and closed, and the old target is kept
  // under a temporary name of its own; where the new file cannot be made the old one's, the
  // target is written into instead, and the copy of its old bytes is made and flushed.
  void stage();
  // After stage(): whether the target changes, and whether it is written into.
  bool changes() const { return changes_; }
  bool writtenInto() const { return inPlace_; }
  // After stage(), for a target that changes: what the record of the set says of it.
  SetMember member() const;

  // Writes the new bytes into the target (one written into).
  void writeInPlace();
  // Puts the new file in the place of the target (one replaced), and does nothing else.
  void rename();
  // The folder the rename changed, to be synced after the renames.
  std::string folder() const;
  // The target's canonical host path, and the host path it was named by.
  const std::string& target() const { return targetPath_; }
  const std::string& named() const { return namedPath_; }

  // Once every output is in place and on the disk: the old target's other name, or the copy of
  // its old bytes, goes.
  void finish();

  // Brings back the old target as far as the system lets it: the old file itself (its kept name
  // renamed back), or its old bytes with their time stamps and extended attributes. Also after a
  // change that failed half-way, and after stage() alone, whose leftovers it removes. Gives false
  // when the target could not be brought back.
  bool restore();

  // With `keepOpen`, after finish(): a descriptor of the file now at the target (the very file
  // this run put there, or left there), open for reading since before the renames; else -1. The
  // caller takes it over (and closes it).
  int takeShownFile();
  bool holdsShownFile() const { return shown_ >= 0; }

 private:
  // Decides how the target is replaced and makes the temporary file.
  void prepare(const std::string& hostPath);
  void removeStaleTemporaries(const std::string& folder);
  void makeTemporary(const std::string& folder);
  // The new file gets what the old one had; false where it cannot be made the old one's.
  bool takeOver();
  // From now on the target is written into: no temporary file.
  void writeIntoInstead();
  // Opens the new file for reading, to be shown once in place.
  void holdNewFile();
  // The target as readOld() found it.
  OldFile oldFile() const;
  void dropTemporary();
  void dropKept();
  // Writes the old bytes back as a new file with the old time stamps, where no name kept the old
  // file itself; gives false when they could not be put back at all.
  bool writeBack();
  [[noreturn]] void failWith(const char* operation, int error, const std::string& path,
                             bool changesFolder);

  FileSystem& fileSystem_;
  std::string described_;
  std::string workingFolder_;
  bool keepOpen_ = false;
  std::string namedPath_;
  std::string targetPath_;
  bool targetExisted_ = false;
  bool madeAnew_ = false;  // one of the program's own that it may not write but may replace
  bool folderWritable_ = true;
  FileStatus targetStatus_;
  ExtendedAttributes oldAttributes_;
  int shown_ = -1;           // the file in place, held open for reading (keepOpen only)
  bool inPlace_ = false;     // written into the target instead of renamed over it
  bool exchange_ = false;    // no second name could keep the old target: swapped instead
  TemporaryFile temporary_;  // the new bytes; empty path when there is none
  FileStatus newStatus_;     // the new file's identity
  std::string kept_;         // the old target's other name, or empty
  TemporaryFile copy_;       // the old bytes of a target written into
  std::string newBytes_;
  std::string oldBytes_;
  bool unreadable_ = false;  // the old bytes of a target made anew could not be read
  bool changes_ = false;
  bool touched_ = false;  // the target has begun to change
};

}  // namespace sys
