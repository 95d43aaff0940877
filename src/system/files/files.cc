#include "system/files/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "system/break_key/break_key.h"
#include "system/console/console.h"
#include "system/failure.h"
#include "system/file_system/failure_reason.h"
#include "system/file_system/file_name.h"
#include "system/output_set/output_set.h"
#include "system/output_set/replacement.h"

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

Files::Files(FileSystem& fileSystem, Console& console, OutputSet& outputs, std::size_t bufferSize)
    : fileSystem_(fileSystem), console_(console), outputs_(outputs), bufferSize_(bufferSize) {}

Files::~Files() { closeAll(); }

std::string Files::resolve(std::string_view name) {
  return hostPathOf(fileSystem_, splitName(name, fileSystem_.hostNames()), drives_);
}

ResolvedName Files::resolveName(std::string_view name, NameText text) {
  return sys::resolveName(fileSystem_, name, drives_, text);
}

namespace {

// `resolved` as messages name it with `shownAs` (a name of the same kind) for its name, where
// given.
void showAs(ResolvedName& resolved, std::string_view shownAs, const HostNames& names) {
  if (shownAs.empty() || resolved.device != Device::kNone) return;
  resolved.name = std::string(shownAs);
  resolved.shownName = quotedName(shownAs, resolved.text, names);
  resolved.hostPathTellsMore =
      hostPathTellsMore(hostTextOf(shownAs, resolved.text, names), resolved.hostPath, names);
}

}  // namespace

std::string Files::describe(std::string_view role, std::string_view name, NameText text,
                            std::string_view shownAs) {
  try {
    ResolvedName resolved = resolveName(name, text);
    showAs(resolved, shownAs, fileSystem_.hostNames());
    return resolved.described(role);
  } catch (const Failure&) {
    // A name that breaks the rules is shown as written.
    return describedFile(
        role, quotedName(shownAs.empty() ? name : shownAs, text, fileSystem_.hostNames()), "");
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
  HostNames names = fileSystem_.hostNames();
  bool tellsMore = hostPathTellsMore(hostTextOf(file.name, file.text, names), shown, names);
  return std::string(verb) + " " +
         describedFile(role, file.shownName, tellsMore ? shownPath(shown, names) : "") + ": " +
         reason + hint;
}

bool Files::existsAsSpelled(std::string_view name, NameText text) {
  try {
    if (sys::deviceNamed(name, fileSystem_.hostNames(), text) != Device::kNone) return false;
    NameParts split = splitName(name, fileSystem_.hostNames(), text);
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

void Files::openForReading(int number, std::string_view name, std::string_view role, NameText text,
                           std::string_view shownAs) {
  checkBreak();
  if (number < 1 || number > 2) fail("bad file number " + std::to_string(number));
  if (open_[number]) fail("file number " + std::to_string(number) + " is already in use");
  auto file = std::make_unique<OpenFile>();
  file->name = std::string(name);
  file->reading = true;
  ResolvedName resolved = resolveName(name, text);
  showAs(resolved, shownAs, fileSystem_.hostNames());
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

std::string Files::readWhole(std::string_view name, std::string_view role, std::size_t most,
                             NameText text, std::size_t spare) {
  openForReading(1, name, role, text);
  const OpenFile& file = *open_[1];
  std::string bytes;
  // A regular file is read straight into room for its size (and one byte more, which tells its
  // end); anything else, or a file that grows, a buffer at a time.
  std::size_t step = std::min<std::size_t>(bufferSize_, most + 1);
  FileStatus status;
  if (fileSystem_.fileStatus(file.fd, status) == 0 && status.regular && status.size < most) {
    step = std::max<std::size_t>(step, static_cast<std::size_t>(status.size) + 1);
  }
  bytes.reserve(step + spare);
  std::size_t filled = 0;
  for (;;) {
    // A read from a pipe or a terminal may wait; the break key ends the wait.
    checkBreak();
    // Room grows only once it is full: the byte more than a regular file's size is room enough
    // to learn its end.
    if (bytes.size() == filled) bytes.resize(filled + step);
    ssize_t n = fileSystem_.read(file.fd, bytes.data() + filled, bytes.size() - filled);
    if (n == -EINTR) continue;
    if (n < 0) {
      fail("cannot read " + describe(role, name, text) + ": " +
           failureReason(fileSystem_, static_cast<int>(n), file.hostPath));
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
    if (filled > most) {
      fail("the " + describe(role, name, text) + " holds more than " + std::to_string(most) +
           " bytes");
    }
  }
  closeFile(1);
  bytes.resize(filled);
  return bytes;
}

void Files::openForWriting(int number, std::string_view name, Writing writing,
                           std::string_view role, NameText text) {
  checkBreak();
  if (number < 1 || number > 2) fail("bad file number " + std::to_string(number));
  if (open_[number]) fail("file number " + std::to_string(number) + " is already in use");
  auto file = std::make_unique<OpenFile>();
  file->name = std::string(name);
  ResolvedName resolved = resolveName(name, text);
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
    file.replacement->complete(std::move(file.bytes));
    outputs_.add(std::move(file.replacement));
    open_[number].reset();
    return;
  }
  int error = file.ownsFd && file.fd >= 0 ? fileSystem_.close(file.fd) : 0;
  file.fd = -1;
  if (error < 0) fail(what + errorText(error));
  open_[number].reset();
}

void Files::closeAll() {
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

void Files::writeWhole(int number, std::string bytes) {
  checkBreak();
  WriteStream& stream = writer(number);
  OpenFile& file = *open_[number];
  if (file.replacement) {
    // What the stream holds goes to the file's bytes first.
    stream.flush();
    if (file.bytes.empty()) {
      file.bytes = std::move(bytes);
      return;
    }
  }
  stream.append(bytes);
}

void Files::writeLine(int number, std::string_view text) {
  checkBreak();
  WriteStream& stream = writer(number);
  stream.append(text);
  stream.append("\r\n");
}

void Files::deleteFile(std::string_view pattern) {
  checkBreak();
  NameParts split = splitName(pattern, fileSystem_.hostNames(), NameText::kCp437, true);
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
