#include "system/output_set/output_set.h"

#include <algorithm>
#include <cerrno>

#include "system/break_key/break_key.h"
#include "system/failure.h"
#include "system/file_system/failure_reason.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"
#include "system/output_set/in_place_copy.h"
#include "system/output_set/stopped_runs.h"
#include "system/output_set/temporary_file.h"

namespace sys {

OutputSet::~OutputSet() { discard(); }

void OutputSet::lockWorkingFolder() {
  checkBreak();
  int error = fileSystem_.lockFolder(".");
  if (error == -EWOULDBLOCK) fail("another run is working in this folder");
  if (error < 0) {
    std::string folder = ".";
    fileSystem_.realPath(".", folder);
    fail("cannot lock the working folder " + quotedPath(folder, fileSystem_.hostNames()) + ": " +
         errorText(error));
  }
}

void OutputSet::lockOutputFolders(const std::vector<ResolvedName>& outputs,
                                  const std::vector<std::string>& what) {
  checkBreak();
  struct Folder {
    std::uint64_t device, inode;
    std::string path;
    std::string what;  // what goes there, as the message says it
  };
  auto failWriting = [&](const std::string& folder, int error, const std::string& written) {
    std::string shown = folder;
    fileSystem_.realPath(folder, shown);
    std::string quotedShown = quotedPath(shown, fileSystem_.hostNames());
    if (error == -EWOULDBLOCK) {
      fail("another run is writing " + written + " in folder " + quotedShown);
    }
    fail("cannot lock the folder " + quotedShown + ": " + errorText(error));
  };
  const std::string bulletins = "bulletins";
  std::vector<Folder> folders;
  FileStatus working;
  if (int error = fileSystem_.status(".", working); error < 0) failWriting(".", error, bulletins);
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    const ResolvedName& output = outputs[k];
    const std::string& written = k < what.size() && !what[k].empty() ? what[k] : bulletins;
    auto failOn = [&](const std::string& folder, int error) {
      failWriting(folder, error, written);
    };
    if (output.device != Device::kNone) continue;
    std::string target = followLinks(fileSystem_, output.hostPath);
    std::string folder = folderOf(target);
    FileStatus status, identity;
    if (int error = fileSystem_.status(target, status); error < 0) failOn(folder, error);
    if (status.exists && !status.regular) continue;  // written directly, in its turn
    outputPaths_.emplace_back(output.name, target);
    if (int error = fileSystem_.status(folder, identity); error < 0) failOn(folder, error);
    // A folder that does not exist fails when the file is made, with that message.
    if (!identity.exists || !identity.directory) continue;
    if (identity.device == working.device && identity.inode == working.inode) continue;
    bool known = false;
    for (Folder& other : folders) {
      if (other.device != identity.device || other.inode != identity.inode) continue;
      known = true;
      if (other.what != written) other.what = bulletins;
    }
    if (!known) folders.push_back(Folder{identity.device, identity.inode, folder, written});
  }
  // One order for every run, so that two runs never hold one folder each and wait for the other.
  std::sort(folders.begin(), folders.end(), [](const Folder& a, const Folder& b) {
    return a.device != b.device ? a.device < b.device : a.inode < b.inode;
  });
  for (const Folder& folder : folders) {
    if (int error = fileSystem_.lockFolder(folder.path); error < 0) {
      failWriting(folder.path, error, folder.what);
    }
    lockedFolders_.push_back(folder.path);
  }
}

void OutputSet::lockWrittenIntoOutputs() {
  checkBreak();
  for (const auto& [name, target] : outputPaths_) {
    // A file with other names is written into: a run that reaches it through a folder of
    // another name must not write it at the same time.
    FileStatus status;
    if (fileSystem_.linkStatus(target, status) < 0 || !status.regular || status.links < 2) continue;
    int fd =
        fileSystem_.open(target, FileSystem::OpenMode::kRead, 0, FileSystem::LastPart::kNoLink);
    if (fd == -ENOENT) continue;  // gone meanwhile: made anew, in its turn
    int error = fd < 0 ? fd : fileSystem_.holdLock(fd);
    if (error == 0) {
      lockedFiles_.push_back(fd);
      continue;
    }
    if (fd >= 0) fileSystem_.close(fd);
    if (error == -EWOULDBLOCK) {
      fail("another run is writing " + quoted(name) + " through another of its names");
    }
    fail("cannot lock " + quoted(name) + ": " + errorText(error));
  }
}

std::vector<std::string> OutputSet::repairStoppedRuns(std::vector<std::string>& notes) {
  checkBreak();
  std::vector<std::string> folders = lockedFolders_;
  folders.insert(folders.begin(), ".");
  std::vector<std::pair<std::uint64_t, std::uint64_t>> locked;
  for (int fd : lockedFiles_) {
    FileStatus status;
    if (fileSystem_.fileStatus(fd, status) == 0) locked.emplace_back(status.device, status.inode);
  }
  Repairs repairs = sys::repairStoppedRuns(fileSystem_, folders, outputPaths_, locked);
  std::vector<std::string> names;
  for (const std::string& path : repairs.putBack) {
    std::string name = path;
    for (const auto& [output, where] : outputPaths_) {
      if (sameHostPath(where, path, fileSystem_.hostNames())) name = output;
    }
    names.push_back(name);
  }
  notes.insert(notes.end(), repairs.notes.begin(), repairs.notes.end());
  return names;
}

std::string OutputSet::currentBytes(const ResolvedName& output, std::size_t most) {
  std::string bytes;
  if (output.device != Device::kNone) return bytes;
  FileStatus status;
  if (fileSystem_.status(output.hostPath, status) < 0 || !status.regular) return bytes;
  int fd = fileSystem_.open(output.hostPath, FileSystem::OpenMode::kRead);
  if (fd < 0) return bytes;
  char buffer[4096];
  ssize_t n;
  while (bytes.size() <= most && (n = fileSystem_.read(fd, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  fileSystem_.close(fd);
  return bytes;
}

void OutputSet::add(std::unique_ptr<Replacement> output) { waiting_.push_back(std::move(output)); }

void OutputSet::putInPlace() {
  std::vector<std::string> folders;
  TemporaryFile record;
  try {
    // A break or a stop signal noted while the last of them was completed replaces none of them.
    checkBreak();
    // The old bytes are read first, all of them: they decide what is replaced and bring the
    // targets back after a failure, so a target that cannot be read stops the run before any is.
    for (const auto& replacement : waiting_) replacement->readOld();
    for (const auto& replacement : waiting_) replacement->stage();
    // Where a kill in what follows could leave some new and some old, the next run learns from
    // the record what to complete or put back.
    std::vector<SetMember> members;
    for (const auto& replacement : waiting_) {
      if (replacement->changes()) members.push_back(replacement->member());
    }
    if (members.size() > 1) writeSetRecord(members, record);
    for (const auto& replacement : waiting_) {
      if (replacement->changes() && replacement->writtenInto()) replacement->writeInPlace();
    }
    // Up to here a stop puts everything back; once the renames have begun, they all go in place.
    checkBreak();
    for (const auto& replacement : waiting_) {
      std::string folder = replacement->folder();
      if (replacement->changes() && !replacement->writtenInto() &&
          std::find(folders.begin(), folders.end(), folder) == folders.end()) {
        folders.push_back(folder);
      }
    }
    for (const auto& replacement : waiting_) {
      if (replacement->changes() && !replacement->writtenInto()) replacement->rename();
    }
    // The renames themselves reach stable storage with their folders.
    for (const std::string& folder : folders) {
      if (int error = fileSystem_.syncFolder(folder); error < 0) {
        fail("cannot write the folder " + quotedPath(folder, fileSystem_.hostNames()) + ": " +
             errorText(error));
      }
    }
  } catch (const Failure&) {
    // Callers never see two different tables: what was put in place goes back.
    bool allBack = true;
    for (const auto& replacement : waiting_) allBack = replacement->restore() && allBack;
    for (const std::string& folder : folders) fileSystem_.syncFolder(folder);
    waiting_.clear();
    if (allBack) {
      removeCopy(fileSystem_, record);
    } else {
      // What could not be brought back is the next run's to mend, from the record.
      if (record.fd >= 0) fileSystem_.close(record.fd);
      forgetTemporaryFile(record.path);
      outputsReplaced_ = true;
    }
    throw;
  }
  // Where a target was written into, the record says that all are in place before its copy goes:
  // a kill among the removals that follow must not have the next run put some of them back.
  if (record.fd >= 0 && std::any_of(waiting_.begin(), waiting_.end(), [](const auto& r) {
        return r->changes() && r->writtenInto();
      })) {
    std::string done = kSetDone;
    if (fileSystem_.write(record.fd, done.data(), done.size()) >= 0) fileSystem_.sync(record.fd);
  }
  for (const auto& replacement : waiting_) {
    replacement->finish();
    placed_.emplace_back(replacement->named(), replacement->changes());
  }
  for (auto& replacement : waiting_) {
    if (replacement->holdsShownFile()) shown_.push_back(std::move(replacement));
  }
  waiting_.clear();
  // Once all are in place the record has nothing more to say: lost in a power loss, it is still
  // there and tells the next run so.
  if (!record.path.empty()) {
    fileSystem_.remove(record.path);
    forgetTemporaryFile(record.path);
  }
  if (record.fd >= 0) fileSystem_.close(record.fd);
  outputsReplaced_ = true;
}

OutputSet::Outcome OutputSet::outcomeOf(const std::string& hostPath) const {
  for (const auto& [named, changed] : placed_) {
    if (named == hostPath) return changed ? Outcome::kReplaced : Outcome::kLeft;
  }
  return Outcome::kNotInSet;
}

void OutputSet::writeSetRecord(const std::vector<SetMember>& members, TemporaryFile& record) {
  std::string bytes = setRecordBytes(members);
  int error = makeTemporaryFile(fileSystem_, ".", kSetSuffix, 0600, record);
  if (error == 0) {
    ssize_t n = fileSystem_.write(record.fd, bytes.data(), bytes.size());
    error = n < 0 ? static_cast<int>(n) : fileSystem_.sync(record.fd);
  }
  // The record's name reaches the disk before any output changes.
  if (error == 0) error = fileSystem_.syncFolder(".");
  if (error < 0) {
    std::string folder = ".";
    fileSystem_.realPath(".", folder);
    removeCopy(fileSystem_, record);
    fail("cannot write the folder " + quotedPath(folder, fileSystem_.hostNames()) + ": " +
         errorText(error));
  }
}

int OutputSet::takeShownOutput(const std::string& hostPath) {
  // By the name it was written under: whatever is at that name now is not looked at.
  for (const auto& replacement : shown_) {
    if (sameHostPath(replacement->named(), hostPath, fileSystem_.hostNames())) {
      return replacement->takeShownFile();
    }
  }
  return -1;
}

void OutputSet::keep() {
  if (!waiting_.empty()) putInPlace();
  letGo();
}

void OutputSet::discard() {
  waiting_.clear();  // each abandoned: its target stays as it was
  letGo();
}

void OutputSet::letGo() {
  shown_.clear();
  for (int fd : lockedFiles_) fileSystem_.close(fd);
  lockedFiles_.clear();
}

}  // namespace sys
