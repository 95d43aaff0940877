#include "system/files/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "system/break_key/break_key.h"
#include "system/console/console.h"
#include "system/failure.h"
#include "system/file_system/failure_reason.h"
#include "system/file_system/file_name.h"
#include "system/output_set/in_place_copy.h"
#include "system/output_set/replacement.h"
#include "system/output_set/set_record.h"
#include "system/output_set/stopped_runs.h"
#include "system/output_set/temporary_file.h"

namespace sys {
namespace {

// A link at one of the program's own names ends the run.
[[noreturn]] void failLink(std::string_view name) {
  fail(quoted(name) + " is a symbolic link; the run does not write through it");
}

}  // namespace

int openOwnFile(FileSystem& fileSystem, const std::string& hostPath, const FileStatus* known) {
  FileStatus status;
  if (known != nullptr) {
    status = *known;
  } else if (int error = fileSystem.linkStatus(hostPath, status); error < 0) {
    return error;
  }
  if (status.link) return -ELOOP;
  if (!status.exists) return fileSystem.open(hostPath, FileSystem::OpenMode::kCreateNew, 0666);
  if (!status.regular) return -EEXIST;
  int fd =
      fileSystem.open(hostPath, FileSystem::OpenMode::kWrite, 0666, FileSystem::LastPart::kNoLink);
  if (fd != -EACCES && fd != -EPERM) return fd;
  // Another user's (one that an earlier run as root left): made anew where it may be removed.
  if (fileSystem.remove(hostPath) < 0) return fd;
  return fileSystem.open(hostPath, FileSystem::OpenMode::kCreateNew, 0666);
}

struct Files::OpenFile {
  std::string name;      // as the program or the configuration spells it
  std::string hostPath;  // where it is on this machine
  bool reading = false;
  bool regular = false;  // a regular file, not a device or a pipe
  int fd = -1;
  bool ownsFd = true;
  std::unique_ptr<Replacement> replacement;  // a file written whole, put in place later
  std::string bytes;                         // what a file written whole holds so far
  std::unique_ptr<ReadStream> reader;
  std::unique_ptr<WriteStream> writer;
};

Files::Files(FileSystem& fileSystem, Console& console, std::size_t bufferSize)
    : fileSystem_(fileSystem), console_(console), bufferSize_(bufferSize) {}

Files::~Files() {
  closeAll(false);
  shown_.clear();
  for (int fd : lockedFiles_) fileSystem_.close(fd);
}

std::string Files::resolve(std::string_view name) {
  return hostPathOf(fileSystem_, splitName(name, fileSystem_.hostNames()), drives_);
}

ResolvedName Files::resolveName(std::string_view name) {
  return sys::resolveName(fileSystem_, name, drives_);
}

std::string Files::describe(std::string_view role, std::string_view name) {
  try {
    return resolveName(name).described(role);
  } catch (const Failure&) {
    // A name that breaks the rules is shown as written.
    return describedFile(role, name, "");
  }
}

std::string Files::describeMissing(std::string_view verb, std::string_view role,
                                   const ResolvedName& file, const std::string& reason) {
  std::string shown = file.hostPath;
  std::string hint;
  const NameParts& split = file.parts;
  if (!split.absolute && split.drive == 0) {
    // A relative name is looked for in the working folder.
    std::string folder;
    if (fileSystem_.realPath(".", folder) == 0) shown = childPath(folder, file.hostPath);
  }
  if (split.drive != 0 && drives_.folderOf(split.drive).empty() &&
      !fileSystem_.hostNames().keepsDriveLetters) {
    std::string drive = std::string(1, split.drive) + ":";
    hint = " (" + drive + " is not mapped; set ZELVORIN_DRIVE_" + split.drive +
           " to the folder that stands for " + drive + ")";
  }
  bool tellsMore = hostPathTellsMore(file.name, shown, fileSystem_.hostNames());
  return std::string(verb) + " " + describedFile(role, file.name, tellsMore ? shown : "") + ": " +
         reason + hint;
}

bool Files::existsAsSpelled(std::string_view name) {
  try {
    if (deviceNamed(name) != Device::kNone) return false;
    NameParts split = splitName(name, fileSystem_.hostNames());
    std::string path = joinParts(baseFolder(split, drives_, fileSystem_), split.absolute,
                                 split.parts, split.parts.size());
    FileStatus status;
    return fileSystem_.status(path, status) == 0 && status.exists && !status.directory;
  } catch (const Failure&) {
    return false;
  }
}

Device Files::deviceNamed(std::string_view name) {
  return sys::deviceNamed(name, fileSystem_.hostNames());
}

Files::OpenFile& Files::slot(int number, std::string_view operation) {
  if (number < 1 || number > 2 || !open_[number]) {
    fail(std::string(operation) + ": no file is open under number " + std::to_string(number));
  }
  return *open_[number];
}

int Files::openHost(const std::string& path, FileSystem::OpenMode mode, mode_t permissions) {
  int fd;
  // A named pipe waits for its other end; the break key ends the wait.
  while ((fd = fileSystem_.open(path, mode, permissions)) == -EINTR) checkBreak();
  // So does a stop end the wait for a file that another process holds: the run ends as it says.
  if (fd == -ETXTBSY) checkBreak();
  return fd;
}

void Files::openForReading(int number, std::string_view name, std::string_view role) {
  checkBreak();
  if (number < 1 || number > 2) fail("bad file number " + std::to_string(number));
  if (open_[number]) fail("file number " + std::to_string(number) + " is already in use");
  auto file = std::make_unique<OpenFile>();
  file->name = std::string(name);
  file->reading = true;
  ResolvedName resolved = resolveName(name);
  if (resolved.device == Device::kKeyboard || resolved.device == Device::kConsole) {
    file->fd = FileSystem::kStandardInput;
    file->ownsFd = false;
  } else if (resolved.device != Device::kNone) {
    fail("cannot open " + resolved.described(role) + ": device not available");
  } else {
    file->hostPath = resolved.hostPath;
    std::string what = "cannot open " + resolved.described(role) + ": ";
    FileStatus status;
    int error = fileSystem_.status(file->hostPath, status);
    if (error == 0 && status.directory) error = -EISDIR;
    file->regular = status.regular;
    if (error == 0) {
      int fd = openHost(file->hostPath, FileSystem::OpenMode::kRead);
      if (fd < 0) error = fd;
      file->fd = fd;
    }
    if (error == -ENOENT) {
      fail(describeMissing("cannot open", role, resolved,
                           failureReason(fileSystem_, error, file->hostPath)));
    }
    if (error < 0) fail(what + failureReason(fileSystem_, error, file->hostPath));
  }
  file->reader = std::make_unique<ReadStream>(fileSystem_, file->fd, file->name, bufferSize_);
  open_[number] = std::move(file);
}

void Files::openForWriting(int number, std::string_view name, Writing writing,
                           std::string_view role) {
  checkBreak();
  if (number < 1 || number > 2) fail("bad file number " + std::to_string(number));
  if (open_[number]) fail("file number " + std::to_string(number) + " is already in use");
  auto file = std::make_unique<OpenFile>();
  file->name = std::string(name);
  ResolvedName resolved = resolveName(name);
  if (resolved.device == Device::kScreen || resolved.device == Device::kConsole) {
    console_.beginCommand();
    file->writer = std::make_unique<WriteStream>(console_, file->name);
    open_[number] = std::move(file);
    return;
  }
  if (resolved.device != Device::kNone) {
    fail("cannot create " + resolved.described(role) + ": device not available");
  }

  file->hostPath = resolved.hostPath;
  std::string what = "cannot create " + resolved.described(role) + ": ";
  for (const auto& other : open_) {
    if (other && !other->hostPath.empty() &&
        sameHostPath(other->hostPath, file->hostPath, fileSystem_.hostNames())) {
      fail(what + "the file is already open");
    }
  }
  // The program's own names are never reached through a link; a bulletin's may be.
  bool own = writing != Writing::kReplaceWhole;
  FileStatus status;
  int error = own ? fileSystem_.linkStatus(file->hostPath, status)
                  : fileSystem_.status(file->hostPath, status);
  if (error < 0) fail(what + failureReason(fileSystem_, error, file->hostPath));
  if (status.link) failLink(name);
  if (!status.exists && writing != Writing::kMadeAnew) {
    // Missing folders are never made: an output whose folder is missing fails before any
    // temporary file is looked for in it.
    FileStatus folder;
    if (fileSystem_.status(folderOf(file->hostPath), folder) == 0 && !folder.exists) {
      fail(describeMissing("cannot create", role, resolved,
                           failureReason(fileSystem_, -ENOENT, file->hostPath)));
    }
  }
  if (status.directory) fail(what + errorText(-EISDIR));
  if (status.exists && status.regular && (status.mode & 0222) == 0) {
    fail(what + "the file is read-only");
  }

  if (writing != Writing::kMadeAnew && (!status.exists || status.regular)) {
    file->replacement =
        std::make_unique<Replacement>(fileSystem_, file->hostPath, resolved.described(role), ".",
                                      writing == Writing::kReplaceOwn);
    file->writer = std::make_unique<WriteStream>(file->bytes, file->name);
    open_[number] = std::move(file);
    return;
  }
  // Devices and pipes are written as they are; a regular file of the program's own is made anew.
  int fd = status.exists && !status.regular ? openHost(file->hostPath, FileSystem::OpenMode::kWrite)
                                            : openOwnFile(fileSystem_, file->hostPath, &status);
  if (fd == -ELOOP) failLink(name);
  if (fd == -ENOENT) {
    fail(describeMissing("cannot create", role, resolved,
                         failureReason(fileSystem_, fd, file->hostPath, !status.exists)));
  }
  if (fd < 0) fail(what + failureReason(fileSystem_, fd, file->hostPath, !status.exists));
  file->fd = fd;
  file->writer = std::make_unique<WriteStream>(fileSystem_, file->fd, file->name, bufferSize_);
  open_[number] = std::move(file);
}

void Files::closeFile(int number) {
  checkBreak();
  if (number < 1 || number > 2 || !open_[number]) return;
  OpenFile& file = *open_[number];
  std::string what = (file.writer ? "cannot write " : "cannot close ") + quoted(file.name) + ": ";
  // On a failure the file stays in the table, for the end of the run to close or abandon.
  if (file.writer) file.writer->flush();
  if (file.replacement) {
    file.replacement->complete(file.bytes);
    waiting_.push_back(std::move(file.replacement));
    open_[number].reset();
    return;
  }
  int error = file.ownsFd && file.fd >= 0 ? fileSystem_.close(file.fd) : 0;
  file.fd = -1;
  if (error < 0) fail(what + errorText(error));
  open_[number].reset();
}

void Files::putInPlace() {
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
        fail("cannot write the folder " + quoted(folder) + ": " + errorText(error));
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
  for (const auto& replacement : waiting_) replacement->finish();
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

void Files::writeSetRecord(const std::vector<SetMember>& members, TemporaryFile& record) {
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
    fail("cannot write the folder " + quoted(folder) + ": " + errorText(error));
  }
}

int Files::takeShownOutput(const std::string& hostPath) {
  // By the name it was written under: whatever is at that name now is not looked at.
  for (const auto& replacement : shown_) {
    if (sameHostPath(replacement->named(), hostPath, fileSystem_.hostNames())) {
      return replacement->takeShownFile();
    }
  }
  return -1;
}

void Files::lockWorkingFolder() {
  checkBreak();
  int error = fileSystem_.lockFolder(".");
  if (error == -EWOULDBLOCK) fail("another run is working in this folder");
  if (error < 0) {
    std::string folder = ".";
    fileSystem_.realPath(".", folder);
    fail("cannot lock the working folder " + quoted(folder) + ": " + errorText(error));
  }
}

void Files::lockOutputFolders(const std::vector<std::string>& names) {
  checkBreak();
  struct Folder {
    std::uint64_t device, inode;
    std::string path;
  };
  auto failOn = [&](const std::string& folder, int error) {
    std::string shown = folder;
    fileSystem_.realPath(folder, shown);
    if (error == -EWOULDBLOCK) fail("another run is writing bulletins in folder " + quoted(shown));
    fail("cannot lock the folder " + quoted(shown) + ": " + errorText(error));
  };
  std::vector<Folder> folders;
  FileStatus working;
  if (int error = fileSystem_.status(".", working); error < 0) failOn(".", error);
  for (const std::string& name : names) {
    ResolvedName output = resolveName(name);
    if (output.device != Device::kNone) continue;
    std::string target = followLinks(fileSystem_, output.hostPath);
    std::string folder = folderOf(target);
    FileStatus status, identity;
    if (int error = fileSystem_.status(target, status); error < 0) failOn(folder, error);
    if (status.exists && !status.regular) continue;  // written directly, in its turn
    outputPaths_.emplace_back(name, target);
    if (int error = fileSystem_.status(folder, identity); error < 0) failOn(folder, error);
    // A folder that does not exist fails when the file is made, with that message.
    if (!identity.exists || !identity.directory) continue;
    if (identity.device == working.device && identity.inode == working.inode) continue;
    bool known = false;
    for (const Folder& other : folders) {
      known = known || (other.device == identity.device && other.inode == identity.inode);
    }
    if (!known) folders.push_back(Folder{identity.device, identity.inode, folder});
  }
  // One order for every run, so that two runs never hold one folder each and wait for the other.
  std::sort(folders.begin(), folders.end(), [](const Folder& a, const Folder& b) {
    return a.device != b.device ? a.device < b.device : a.inode < b.inode;
  });
  for (const Folder& folder : folders) {
    if (int error = fileSystem_.lockFolder(folder.path); error < 0) failOn(folder.path, error);
    lockedFolders_.push_back(folder.path);
  }
}

void Files::lockWrittenIntoOutputs() {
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

std::vector<std::string> Files::repairStoppedRuns(std::vector<std::string>& notes) {
  checkBreak();
  std::vector<std::string> folders = lockedFolders_;
  folders.insert(folders.begin(), ".");
  Repairs repairs = sys::repairStoppedRuns(fileSystem_, folders, outputPaths_);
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

void Files::closeAll(bool completed) {
  for (int number = 1; number <= 2; ++number) {
    if (!open_[number]) continue;
    OpenFile& file = *open_[number];
    if (!file.replacement) {
      try {
        if (file.writer) file.writer->flush();
      } catch (const Failure&) {
        // The run is ending anyway; the file keeps what reached it.
      }
    }
    if (file.ownsFd && file.fd >= 0) fileSystem_.close(file.fd);
    open_[number].reset();  // a file written whole is abandoned: its target stays as it was
  }
  if (completed && !waiting_.empty()) putInPlace();
  waiting_.clear();
  // The run's end: what was held for it is let go.
  shown_.clear();
  for (int fd : lockedFiles_) fileSystem_.close(fd);
  lockedFiles_.clear();
}

ReadStream& Files::reader(int number) {
  OpenFile& file = slot(number, "read");
  if (!file.reader) fail("file " + quoted(file.name) + " is not open for reading");
  return *file.reader;
}

WriteStream& Files::writer(int number) {
  OpenFile& file = slot(number, "write");
  if (!file.writer) fail("file " + quoted(file.name) + " is not open for writing");
  return *file.writer;
}

bool Files::atEnd(int number) {
  checkBreak();
  return reader(number).atEnd();
}

bool Files::readsRegularFile(int number) { return slot(number, "read").regular; }

std::string Files::readLine(int number) {
  checkBreak();
  return sys::readLine(reader(number));
}

void Files::writeText(int number, std::string_view text) {
  checkBreak();
  writer(number).append(text);
}

void Files::writeLine(int number, std::string_view text) {
  checkBreak();
  WriteStream& stream = writer(number);
  stream.append(text);
  stream.append("\r\n");
}

void Files::deleteFile(std::string_view pattern) {
  checkBreak();
  NameParts split = splitName(pattern, fileSystem_.hostNames());
  std::string what = "cannot delete " + quoted(pattern) + ": ";
  if (split.parts.empty()) fail(what + errorText(-EISDIR));
  std::string directory = joinParts(baseFolder(split, drives_, fileSystem_), split.absolute, {}, 0);
  for (std::size_t i = 0; i + 1 < split.parts.size(); ++i) {
    directory = childPath(directory, findPart(fileSystem_, directory, split.parts[i]));
  }
  const std::string& last = split.parts.back();
  std::vector<std::string> names;
  if (last.find_first_of("*?") == std::string::npos) {
    names.push_back(findPart(fileSystem_, directory, last));
  } else if (int error = fileSystem_.list(directory, names); error < 0) {
    fail(what + failureReason(fileSystem_, error, childPath(directory, last)));
  }
  std::sort(names.begin(), names.end());
  int deleted = 0;
  for (const std::string& name : names) {
    if (!matchesWildcard(last, name)) continue;
    std::string path = childPath(directory, name);
    FileStatus status;
    if (int error = fileSystem_.status(path, status); error < 0) {
      fail(what + failureReason(fileSystem_, error, path));
    }
    if (!status.exists || !status.regular) continue;
    for (const auto& file : open_) {
      if (file && sameHostPath(file->hostPath, path, fileSystem_.hostNames())) {
        fail(what + "the file is open");
      }
    }
    if ((status.mode & 0222) == 0) fail(what + "the file is read-only");
    if (int error = fileSystem_.remove(path); error < 0) {
      fail(what + failureReason(fileSystem_, error, path, true));
    }
    ++deleted;
  }
  if (deleted == 0) fail(what + failureReason(fileSystem_, -ENOENT, childPath(directory, last)));
}

}  // namespace sys
