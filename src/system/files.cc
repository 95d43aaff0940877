/*
 * Keeps the program's open files under the numbers 1 and 2, and reads, writes and deletes files by
 * the names the program uses. A name is either a device, tied to standard input or the console, or
 * is resolved to a host path and opened through the FileSystem. Reads and writes then go through a
 * buffered stream kept in the slot. A file written with kReplaceWhole goes to a temporary file
 * first, and only closeFile puts it in the target's place. Errors travel as negative errno values
 * until a message is built and passed to fail.
 */
#include "system/files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "system/break_key.h"
#include "system/console.h"
#include "system/failure.h"
#include "system/file_name.h"

namespace sys {
namespace {

// Takes the negated errno that FileSystem calls return and turns it back: -ENOENT becomes ENOENT,
// whose system text is used.
std::string reason(long error) { return std::strerror(static_cast<int>(-error)); }

// The file as a message names it: its role, the name as written and, where it differs, the host
// path it stands for.
std::string describe(std::string_view role, std::string_view name, const std::string& hostPath) {
  std::string text = role.empty() ? quoted(name) : std::string(role) + " " + quoted(name);
  // Devices and names that could not be resolved come with an empty hostPath and get no brackets.
  if (!hostPath.empty() && hostPath != name) text += " (" + hostPath + ")";
  return text;
}

// True when the two files hold the same bytes.
bool sameContent(FileSystem& fs, const std::string& a, const std::string& b) {
  int fa = fs.open(a, FileSystem::OpenMode::kRead);
  // A file that cannot be opened counts as different, so closeFile goes on to replace the target
  // and does not discard the new bytes.
  if (fa < 0) return false;
  int fb = fs.open(b, FileSystem::OpenMode::kRead);
  if (fb < 0) {
    fs.close(fa);
    return false;
  }
  bool same = true;
  std::vector<char> ba(1 << 16), bb(1 << 16);
  for (;;) {
    ssize_t na = fs.read(fa, ba.data(), ba.size());
    // At the end of the first file (0) or on an error (negative), nb takes the same value and the
    // filling loop is skipped.
    ssize_t nb = na <= 0 ? na : 0;
    // Fill the second buffer to the same length as the first.
    while (na > 0 && nb < na) {
      // A read may return less than asked. If na is 65536 and the second file gives 40000, the
      // next round asks for the other 25536 at offset 40000.
      ssize_t n = fs.read(fb, bb.data() + nb, static_cast<std::size_t>(na - nb));
      if (n <= 0) break;
      nb += n;
    }
    // The tests run left to right, so memcmp never sees a negative length or a partly filled
    // second buffer.
    if (na < 0 || nb != na || std::memcmp(ba.data(), bb.data(), static_cast<std::size_t>(na))) {
      same = false;
      break;
    }
    if (na == 0) {
      char extra;
      // The first file has ended, so the second must end too. With 10 and 12 bytes the first 10
      // match, then this read returns 1 and the files differ.
      same = fs.read(fb, &extra, 1) == 0;
      break;
    }
  }
  fs.close(fa);
  fs.close(fb);
  return same;
}

}  // namespace

// One slot of the table, with either a reader or a writer set. For kReplaceWhole, hostPath names
// the temporary file while targetPath names the file to be replaced.
struct Files::OpenFile {
  std::string name;      // as the program or the configuration spells it
  std::string hostPath;  // where it is on this machine
  bool reading = false;
  // Stays -1 for the screen, and goes back to -1 once closeFile has closed it, so that closeAll
  // does not close it twice.
  int fd = -1;
  // False for standard input, which must stay open after the slot is released.
  bool ownsFd = true;
  Writing writing = Writing::kInPlace;
  std::string targetPath;  // kReplaceWhole: the file that the temporary one replaces
  bool targetExisted = false;
  // Set only when targetExisted is true; closeFile gives these permissions to the replacement.
  mode_t targetMode = 0;
  std::unique_ptr<ReadStream> reader;
  std::unique_ptr<WriteStream> writer;
};

Files::Files(FileSystem& fileSystem, Console& console, std::size_t bufferSize)
    : fileSystem_(fileSystem), console_(console), bufferSize_(bufferSize) {}

// Ends as an uncompleted run: a kReplaceWhole file still open is dropped and its target keeps the
// old contents.
Files::~Files() { closeAll(false); }

std::string Files::resolve(std::string_view name) {
  return resolveName(fileSystem_, name, drives_);
}

std::string Files::describe(std::string_view role, std::string_view name) {
  std::string hostPath;
  if (deviceOf(name) == Device::kNone) {
    try {
      hostPath = resolve(name);
    } catch (const Failure&) {
      // A name that breaks the rules is shown as written.
    }
  }
  // The sys:: prefix is needed because this member hides the free function of the same name.
  return sys::describe(role, name, hostPath);
}

// Looks at the folder of hostPath to find a more helpful explanation than the bare error text. It
// only builds the message; when the folder turns out not to be the cause, the plain system text is
// used.
std::string Files::reasonFor(int error, const std::string& hostPath) {
  std::string folder = folderOf(hostPath);
  if (error == -ENOENT) {
    FileStatus status;
    if (fileSystem_.status(folder, status) == 0 && !status.exists) {
      return "the folder " + quoted(folder) + " does not exist";
    }
  } else if (error == -EACCES || error == -EPERM || error == -EROFS) {
    // Creating, deleting or renaming a file is the folder's business.
    if (fileSystem_.checkWritable(folder) < 0) {
      std::string shown = folder;
      if (folder == ".") fileSystem_.realPath(".", shown);
      // The text comes from the original error, not from the one checkWritable returned.
      return "cannot write in the folder " + quoted(shown) + ": " + reason(error);
    }
  }
  return reason(error);
}

// The range test comes first, so open_ is not indexed with a bad number. Number 3 with "read"
// gives "read: no file is open under number 3".
Files::OpenFile& Files::slot(int number, std::string_view operation) {
  if (number < 1 || number > 2 || !open_[number]) {
    fail(std::string(operation) + ": no file is open under number " + std::to_string(number));
  }
  return *open_[number];
}

// Returns a descriptor or a negative error other than -EINTR, which is retried here.
int Files::openHost(const std::string& path, FileSystem::OpenMode mode, mode_t permissions) {
  int fd;
  // A named pipe waits for its other end; the break key ends the wait.
  while ((fd = fileSystem_.open(path, mode, permissions)) == -EINTR) checkBreak();
  return fd;
}

void Files::openForReading(int number, std::string_view name, std::string_view role) {
  checkBreak();
  if (number < 1 || number > 2) fail("bad file number " + std::to_string(number));
  if (open_[number]) fail("file number " + std::to_string(number) + " is already in use");
  auto file = std::make_unique<OpenFile>();
  file->name = std::string(name);
  file->reading = true;
  Device device = deviceOf(name);
  if (device == Device::kKeyboard || device == Device::kConsole) {
    file->fd = STDIN_FILENO;
    file->ownsFd = false;
  } else if (device != Device::kNone) {
    fail("cannot open " + sys::describe(role, name, "") + ": device not available");
  } else {
    file->hostPath = resolve(name);
    std::string what = "cannot open " + sys::describe(role, name, file->hostPath) + ": ";
    FileStatus status;
    int error = fileSystem_.status(file->hostPath, status);
    // The host may let a folder be opened for reading and fail only at the first read, so it is
    // refused here with a clear message.
    if (error == 0 && status.directory) error = -EISDIR;
    if (error == 0) {
      int fd = openHost(file->hostPath, FileSystem::OpenMode::kRead);
      if (fd < 0) error = fd;
      file->fd = fd;
    }
    // A missing file is reported here as well: status can succeed with exists false, and then the
    // open gives the error.
    if (error < 0) fail(what + reasonFor(error, file->hostPath));
  }
  file->reader = std::make_unique<ReadStream>(fileSystem_, file->fd, file->name, bufferSize_);
  // The slot is filled last, so a failure above leaves the number free.
  open_[number] = std::move(file);
}

void Files::openForWriting(int number, std::string_view name, Writing writing,
                           std::string_view role) {
  checkBreak();
  if (number < 1 || number > 2) fail("bad file number " + std::to_string(number));
  if (open_[number]) fail("file number " + std::to_string(number) + " is already in use");
  auto file = std::make_unique<OpenFile>();
  file->name = std::string(name);
  Device device = deviceOf(name);
  if (device == Device::kScreen || device == Device::kConsole) {
    console_.beginCommand();
    file->writer = std::make_unique<WriteStream>(console_, file->name);
    open_[number] = std::move(file);
    return;
  }
  if (device != Device::kNone) {
    fail("cannot create " + sys::describe(role, name, "") + ": device not available");
  }

  file->hostPath = resolve(name);
  std::string what = "cannot create " + sys::describe(role, name, file->hostPath) + ": ";
  for (const auto& other : open_) {
    if (other && !other->hostPath.empty() && other->hostPath == file->hostPath) {
      fail(what + "the file is already open");
    }
  }
  FileStatus status;
  if (int error = fileSystem_.status(file->hostPath, status); error < 0) {
    fail(what + reasonFor(error, file->hostPath));
  }
  if (status.directory) fail(what + reason(-EISDIR));
  // True when nobody has a write bit: 0444 & 0222 is 0, while 0644 & 0222 is 0200 and passes.
  // Replacing by rename needs rights on the folder only, so without this test a read-only file
  // could be replaced.
  if (status.exists && status.regular && (status.mode & 0222) == 0) {
    fail(what + "the file is read-only");
  }
  // A rename would put a regular file where the device or pipe was, so these are written directly
  // whatever the caller asked for.
  if (status.exists && !status.regular) writing = Writing::kInPlace;  // devices, pipes
  file->writing = writing;

  if (writing == Writing::kReplaceWhole) {
    if (status.exists) {
      if (int error = fileSystem_.checkWritable(file->hostPath); error < 0) {
        fail(what + reason(error));
      }
      // Symbolic links are followed to the real file; renaming over the link would replace the
      // link and leave the file it points to unchanged.
      if (int error = fileSystem_.realPath(file->hostPath, file->targetPath); error < 0) {
        fail(what + reason(error));
      }
      file->targetExisted = true;
      file->targetMode = status.mode;
    } else {
      file->targetPath = file->hostPath;
    }
    // A temporary file beside the target, renamed over it once complete.
    std::string directory = folderOf(file->targetPath);
    static unsigned serial = 0;
    // Starting at -EEXIST lets the loop run the first time. A name already taken leads to the next
    // serial number, up to 100 tries; any other error ends the loop at once.
    int fd = -EEXIST;
    for (int attempt = 0; attempt < 100 && fd == -EEXIST; ++attempt) {
      std::string temporary = ".zelvorin-" + std::to_string(getpid());
      temporary += "-" + std::to_string(++serial) + ".tmp";
      // The temporary file goes in the target's own folder because a rename cannot cross file
      // systems.
      file->hostPath = childPath(directory, temporary);
      // The owner's write bit is added for the time of writing: a target with mode 0464 gives a
      // temporary file with 0664, and closeFile sets 0464 again.
      fd = openHost(file->hostPath, FileSystem::OpenMode::kCreateNew,
                    file->targetExisted ? (file->targetMode & 0777) | 0200 : 0666);
    }
    if (fd < 0) fail(what + reasonFor(fd, file->hostPath));
    file->fd = fd;
  } else {
    int fd = openHost(file->hostPath, FileSystem::OpenMode::kWrite);
    if (fd < 0) fail(what + reasonFor(fd, file->hostPath));
    file->fd = fd;
  }
  file->writer = std::make_unique<WriteStream>(fileSystem_, file->fd, file->name, bufferSize_);
  open_[number] = std::move(file);
}

// The order matters: flush, close, compare, then remove or rename, so that the comparison sees
// every byte. An empty or out-of-range number is ignored.
void Files::closeFile(int number) {
  checkBreak();
  if (number < 1 || number > 2 || !open_[number]) return;
  OpenFile& file = *open_[number];
  std::string what = (file.writer ? "cannot write " : "cannot close ") + quoted(file.name) + ": ";
  // On a failure the file stays in the table, for the end of the run to close or abandon.
  if (file.writer) file.writer->flush();
  int error = file.ownsFd && file.fd >= 0 ? fileSystem_.close(file.fd) : 0;
  // Cleared before the error is reported, since the slot stays filled and closeAll would otherwise
  // close the same descriptor again.
  file.fd = -1;
  if (error < 0) fail(what + reason(error));
  if (file.writer && file.writing == Writing::kReplaceWhole) {
    std::string temporary = file.hostPath;
    bool same = file.targetExisted && sameContent(fileSystem_, temporary, file.targetPath);
    // Same bytes leave the old file untouched; a temporary file that cannot be removed replaces
    // it instead (with the same bytes), so that none is left behind.
    if (!same || fileSystem_.remove(temporary) < 0) {
      // Done before the rename, so the target does not appear under its name with the temporary
      // file's permissions.
      if (file.targetExisted) fileSystem_.setPermissions(temporary, file.targetMode);
      if (int e = fileSystem_.rename(temporary, file.targetPath); e < 0) {
        fileSystem_.remove(temporary);
        // The message is built before the reset, which destroys the file and its targetPath.
        // Unlike a failed flush or close, this failure empties the slot.
        std::string message = what + reasonFor(e, file.targetPath);
        open_[number].reset();
        fail(message);
      }
    }
  }
  open_[number].reset();
}

// Does not check the break key and swallows a Failure from flushing, so one bad file does not keep
// the other from being closed. With completed false, a kReplaceWhole file is not even flushed,
// because its temporary file is about to be removed.
void Files::closeAll(bool completed) {
  for (int number = 1; number <= 2; ++number) {
    if (!open_[number]) continue;
    OpenFile& file = *open_[number];
    bool replacing = file.writer && file.writing == Writing::kReplaceWhole;
    if (completed || !replacing) {
      try {
        if (file.writer) file.writer->flush();
      } catch (const Failure&) {
        // The run is ending anyway; the file keeps what reached it.
      }
    }
    if (file.ownsFd && file.fd >= 0) fileSystem_.close(file.fd);
    if (replacing && !completed) fileSystem_.remove(file.hostPath);
    open_[number].reset();
  }
}

// An empty slot fails in slot; the test here catches a number that is open for writing.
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

std::string Files::readLine(int number) {
  checkBreak();
  // The sys:: prefix picks the free function; without it the name would mean this member.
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
  // Lines end in CR LF on any host; writeText adds nothing.
  stream.append("\r\n");
}

// Only the last part of the pattern may select several files; the parts before it are looked up
// one by one as folders.
void Files::deleteFile(std::string_view pattern) {
  checkBreak();
  NameParts split = splitName(pattern);
  std::string what = "cannot delete " + quoted(pattern) + ": ";
  // A pattern with no parts names no file, only a place such as a root, so it is refused as a
  // folder.
  if (split.parts.empty()) fail(what + reason(-EISDIR));
  std::string directory = joinParts(baseFolder(split, drives_), split.absolute, {}, 0);
  for (std::size_t i = 0; i + 1 < split.parts.size(); ++i) {
    directory = childPath(directory, findPart(fileSystem_, directory, split.parts[i]));
  }
  const std::string& last = split.parts.back();
  std::vector<std::string> names;
  if (last.find_first_of("*?") == std::string::npos) {
    names.push_back(findPart(fileSystem_, directory, last));
  } else if (int error = fileSystem_.list(directory, names); error < 0) {
    fail(what + reasonFor(error, childPath(directory, last)));
  }
  // Sorting makes the result independent of the order in which the host lists names. If A, B and C
  // match and B is read-only, A is deleted, B stops the call and C stays.
  std::sort(names.begin(), names.end());
  int deleted = 0;
  for (const std::string& name : names) {
    if (!matchesWildcard(last, name)) continue;
    std::string path = childPath(directory, name);
    FileStatus status;
    // Folders, devices and names that have vanished since the listing are passed over and not
    // counted.
    if (fileSystem_.status(path, status) < 0 || !status.exists || !status.regular) continue;
    for (const auto& file : open_) {
      if (file && file->hostPath == path) fail(what + "the file is open");
    }
    // The host decides a deletion by the folder's permissions, so a file's own read-only mode has
    // to be checked here.
    if ((status.mode & 0222) == 0) fail(what + "the file is read-only");
    if (int error = fileSystem_.remove(path); error < 0) fail(what + reasonFor(error, path));
    ++deleted;
  }
  // Finding nothing to delete is a failure, even if the pattern matched a folder. The path still
  // holds the wildcard, but reasonFor uses only its folder.
  if (deleted == 0) fail(what + reasonFor(-ENOENT, childPath(directory, last)));
}

}  // namespace sys
