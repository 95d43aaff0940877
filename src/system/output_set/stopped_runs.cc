#include "system/output_set/stopped_runs.h"

#include <algorithm>
#include <cerrno>

#include "system/failure.h"
#include "system/file_system/failure_reason.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"
#include "system/output_set/in_place_copy.h"
#include "system/output_set/set_record.h"
#include "system/output_set/temporary_file.h"

namespace sys {
namespace {

using Outputs = std::vector<std::pair<std::string, std::string>>;

// The output at host path `path` as messages name it.
std::string shown(const Outputs& outputs, const std::string& path) {
  for (const auto& [name, where] : outputs) {
    if (where == path) return quoted(name);
  }
  return quoted(path);
}

bool isOutput(const Outputs& outputs, const std::string& path) {
  return std::any_of(outputs.begin(), outputs.end(),
                     [&](const auto& output) { return output.second == path; });
}

// Whether the name `path` holds the regular file with `device` and `inode` (a link there counts
// as another file).
bool holds(FileSystem& fileSystem, const std::string& path, std::uint64_t device,
           std::uint64_t inode) {
  FileStatus status;
  return !path.empty() && fileSystem.linkStatus(path, status) == 0 && status.regular &&
         status.device == device && status.inode == inode;
}

bool exists(FileSystem& fileSystem, const std::string& path) {
  FileStatus status;
  return fileSystem.linkStatus(path, status) == 0 && status.exists;
}

std::string leftAlone(FileSystem& fileSystem, const std::string& folder, const std::string& name) {
  std::string where = folder;
  fileSystem.realPath(folder, where);
  return "left alone " + quoted(name) + " in folder " + quotedPath(where, fileSystem.hostNames()) +
         ": it is not a copy this run made";
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

[[noreturn]] void failToMend(FileSystem& fileSystem, const Outputs& outputs,
                             const std::string& target, int error) {
  fail("cannot mend " + shown(outputs, target) +
       ", which a stopped run was replacing: " + failureReason(fileSystem, error, target, true));
}

// Puts the old bytes that the copy at `copyPath` holds back into `member`'s target, when the copy
// is one of this user's of that very file and the file holds other bytes now; the copy then goes.
void putBackCopy(FileSystem& fileSystem, const SetMember& member, const std::string& copyPath,
                 Repairs& repairs) {
  TemporaryFile copy{copyPath, -1};
  if (takeLeftTemporaryFile(fileSystem, copyPath, copy.fd) != LeftFile::kTaken) return;
  OldFile old;
  if (readCopy(fileSystem, copy.fd, old) && old.path == member.target &&
      old.device == member.oldDevice && old.inode == member.oldInode &&
      holds(fileSystem, member.target, old.device, old.inode)) {
    std::string now;
    int fd = fileSystem.open(member.target, FileSystem::OpenMode::kRead, 0,
                             FileSystem::LastPart::kNoLink);
    int error = fd < 0 ? fd : 0;
    if (fd >= 0) {
      if (readFromStart(fileSystem, fd, now) < 0) error = -EIO;
      fileSystem.close(fd);
    }
    // Only where its rewriting left it so: another run may have written it since.
    if (error == 0 && isRewriteOf(old, now) && (error = putBack(fileSystem, old)) == 0) {
      repairs.putBack.push_back(old.path);
    }
    if (error < 0) {
      fileSystem.close(copy.fd);
      fail("cannot put back the old bytes of " + quoted(old.path) + " that a stopped run had " +
           "begun to rewrite: " + failureReason(fileSystem, error, old.path));
    }
  }
  removeCopy(fileSystem, copy);
}

// Completes, or else puts back, the set of `members` that a stopped run was putting in place:
// never are some of them left new and others old.
void mendSet(FileSystem& fileSystem, const std::vector<SetMember>& members, const Outputs& outputs,
             Repairs& repairs) {
  struct State {
    bool done = false;         // the new file is in place
    bool completable = false;  // not yet, and the new file is there to be renamed
    bool untouched = false;    // the old file is still in place (or there was none)
    bool restorable = false;   // replaced, and the old file is there to be renamed back
  };
  using How = SetMember::How;
  std::vector<State> states(members.size());
  bool anyDone = false, forward = true, back = true;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const SetMember& member = members[i];
    if (member.how == How::kWrittenInto) continue;  // written before any rename
    State& state = states[i];
    bool hadOld = member.oldInode != 0 || member.oldDevice != 0;
    // Where the old file is once the new one is in place: its second name, or (swapped) the
    // name the new file had.
    const std::string& oldAt = member.how == How::kExchanged ? member.newPath : member.keptPath;
    state.done = holds(fileSystem, member.target, member.newDevice, member.newInode);
    state.completable =
        !state.done && holds(fileSystem, member.newPath, member.newDevice, member.newInode);
    state.untouched =
        !state.done && (hadOld ? holds(fileSystem, member.target, member.oldDevice, member.oldInode)
                               : !exists(fileSystem, member.target));
    state.restorable =
        state.done && (!hadOld || holds(fileSystem, oldAt, member.oldDevice, member.oldInode));
    anyDone = anyDone || state.done;
    forward = forward && (state.done || state.completable);
    back = back && (state.untouched || state.restorable);
  }
  std::vector<std::string> folders;
  auto changed = [&](const std::string& target) {
    std::string folder = folderOf(target);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  };
  if (anyDone && forward) {
    std::vector<std::string> replaced, completed;
    for (std::size_t i = 0; i < members.size(); ++i) {
      const SetMember& member = members[i];
      if (member.how == How::kWrittenInto) {
        replaced.push_back(shown(outputs, member.target));
        TemporaryFile copy{member.keptPath, -1};
        if (takeLeftTemporaryFile(fileSystem, copy.path, copy.fd) == LeftFile::kTaken) {
          removeCopy(fileSystem, copy);
        }
        continue;
      }
      if (states[i].done) {
        replaced.push_back(shown(outputs, member.target));
      } else {
        if (int error = fileSystem.rename(member.newPath, member.target); error < 0) {
          failToMend(fileSystem, outputs, member.target, error);
        }
        completed.push_back(shown(outputs, member.target));
        changed(member.target);
      }
      const std::string& oldAt = member.how == How::kExchanged ? member.newPath : member.keptPath;
      if (holds(fileSystem, oldAt, member.oldDevice, member.oldInode)) fileSystem.remove(oldAt);
    }
    for (const std::string& folder : folders) fileSystem.syncFolder(folder);
    if (!completed.empty()) {
      std::size_t all = replaced.size() + completed.size();
      repairs.notes.push_back(
          "a stopped run had replaced " + listed(replaced) + " but not " + listed(completed) +
          "; " + (all == 2 ? "both are" : "all " + std::to_string(all) + " are") + " new now");
    }
    return;
  }
  if (!back) {
    std::vector<std::string> names;
    for (const SetMember& member : members) names.push_back(shown(outputs, member.target));
    repairs.notes.push_back("a stopped run was replacing " + listed(names) +
                            "; what it left can be neither completed nor put back");
    return;
  }
  std::vector<std::string> restored;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const SetMember& member = members[i];
    const State& state = states[i];
    if (member.how == How::kWrittenInto) {
      putBackCopy(fileSystem, member, member.keptPath, repairs);
      continue;
    }
    const std::string& oldAt = member.how == How::kExchanged ? member.newPath : member.keptPath;
    bool hadOld = member.oldInode != 0 || member.oldDevice != 0;
    if (state.restorable) {
      int error =
          hadOld ? fileSystem.rename(oldAt, member.target) : fileSystem.remove(member.target);
      if (error < 0) failToMend(fileSystem, outputs, member.target, error);
      restored.push_back(shown(outputs, member.target));
      changed(member.target);
      continue;
    }
    if (holds(fileSystem, member.newPath, member.newDevice, member.newInode)) {
      fileSystem.remove(member.newPath);
    }
    if (member.how == How::kRenamed &&
        holds(fileSystem, member.keptPath, member.oldDevice, member.oldInode)) {
      fileSystem.remove(member.keptPath);
    }
  }
  for (const std::string& folder : folders) fileSystem.syncFolder(folder);
  if (!restored.empty()) {
    repairs.notes.push_back("a stopped run had replaced " + listed(restored) +
                            " and not the others; " +
                            (restored.size() == 1 ? "it is" : "they are") + " as before now");
  }
}

// What kept the old files of a set that is all in place: second names and swapped names of the
// old files, and the copies of old bytes.
void dropLeftovers(FileSystem& fileSystem, const std::vector<SetMember>& members) {
  for (const SetMember& member : members) {
    if (member.how == SetMember::How::kWrittenInto) {
      TemporaryFile copy{member.keptPath, -1};
      if (takeLeftTemporaryFile(fileSystem, copy.path, copy.fd) == LeftFile::kTaken) {
        removeCopy(fileSystem, copy);
      }
      continue;
    }
    const std::string& oldAt =
        member.how == SetMember::How::kExchanged ? member.newPath : member.keptPath;
    if (holds(fileSystem, oldAt, member.oldDevice, member.oldInode)) fileSystem.remove(oldAt);
  }
}

// The records of sets that stopped runs left in `folder`.
void mendRecords(FileSystem& fileSystem, const std::string& folder, const Outputs& outputs,
                 Repairs& repairs) {
  std::vector<std::string> names;
  if (fileSystem.list(folder, names) < 0) return;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (temporaryOwner(name, kSetSuffix) == 0) continue;
    std::string path = childPath(folder, name);
    int fd = -1;
    LeftFile left = takeLeftTemporaryFile(fileSystem, path, fd);
    if (left == LeftFile::kForeign) repairs.notes.push_back(leftAlone(fileSystem, folder, name));
    if (left != LeftFile::kTaken) continue;
    std::string bytes;
    std::vector<SetMember> members;
    bool done = false;
    bool complete =
        readFromStart(fileSystem, fd, bytes) == 0 && parseSetRecord(bytes, members, &done);
    if (complete && !std::all_of(members.begin(), members.end(), [&](const SetMember& member) {
          return isOutput(outputs, member.target);
        })) {
      fileSystem.close(fd);
      repairs.notes.push_back(leftAlone(fileSystem, folder, name));
      continue;
    }
    // One cut short was being written when its run was killed, before anything changed; one
    // done only lost some of what kept the old files.
    if (complete && done) {
      dropLeftovers(fileSystem, members);
    } else if (complete) {
      try {
        mendSet(fileSystem, members, outputs, repairs);
      } catch (const Failure&) {
        fileSystem.close(fd);
        throw;
      }
    }
    fileSystem.remove(path);
    fileSystem.close(fd);
  }
}

// The temporary files that killed runs left in `folder`: each goes; anything else of their names
// is left alone.
void removeLeftTemporaries(FileSystem& fileSystem, const std::string& folder,
                           const std::vector<std::pair<std::uint64_t, std::uint64_t>>& locked,
                           Repairs& repairs) {
  std::vector<std::string> names;
  if (fileSystem.list(folder, names) < 0) return;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (temporaryOwner(name) == 0) continue;
    std::string path = childPath(folder, name);
    int fd = -1;
    // Never read: whoever's file it is, it is only removed.
    LeftFile left = takeLeftTemporaryFile(fileSystem, path, fd, false, &locked);
    if (left == LeftFile::kForeign) repairs.notes.push_back(leftAlone(fileSystem, folder, name));
    if (left != LeftFile::kTaken) continue;
    fileSystem.remove(path);
    fileSystem.close(fd);
  }
}

}  // namespace

Repairs repairStoppedRuns(FileSystem& fileSystem, const std::vector<std::string>& folders,
                          const Outputs& outputs,
                          const std::vector<std::pair<std::uint64_t, std::uint64_t>>& locked) {
  Repairs repairs;
  if (folders.empty()) return repairs;
  mendRecords(fileSystem, folders.front(), outputs, repairs);
  std::vector<std::string> targets;
  for (const auto& output : outputs) targets.push_back(output.second);
  for (const std::string& folder : folders) {
    removeLeftTemporaries(fileSystem, folder, locked, repairs);
    std::vector<std::string> strangers;
    for (std::string& path : putBackLeftCopies(fileSystem, folder, targets, strangers)) {
      repairs.putBack.push_back(std::move(path));
    }
    for (const std::string& name : strangers) {
      repairs.notes.push_back(leftAlone(fileSystem, folder, name));
    }
  }
  return repairs;
}

}  // namespace sys
