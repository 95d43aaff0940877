#include "system/output_set/in_place_copy.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>

#include "system/failure.h"
#include "system/file_system/failure_reason.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"

namespace sys {
namespace {

// The first line of a copy; the fields follow, then a line with the size, then the old bytes.
// Version 2 tells the new bytes too, after the old ones.
constexpr std::string_view kMagic = "zelvorin old bytes 1\n";
constexpr std::string_view kMagic2 = "zelvorin old bytes 2\n";

// The copy's bytes: the header, then the old bytes (and the new ones).
std::string copyBytes(const OldFile& old) {
  std::string text(old.newBytes ? kMagic2 : kMagic);
  text += "path " + std::to_string(old.path.size()) + " " + old.path + "\n";
  text += "file " + std::to_string(old.device) + " " + std::to_string(old.inode) + "\n";
  text += "times " + std::to_string(old.accessed) + " " + std::to_string(old.modified) + "\n";
  text += "size " + std::to_string(old.bytes.size()) + "\n";
  if (old.newBytes) text += "new " + std::to_string(old.newBytes->size()) + "\n";
  text += old.bytes;
  if (old.newBytes) text += *old.newBytes;
  return text;
}

// Takes `expected` off the front of `text`.
bool take(std::string_view& text, std::string_view expected) {
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(expected.size());
  return true;
}

// Takes a decimal number off the front of `text`.
template <typename T>
bool number(std::string_view& text, T& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

// The old file a copy holds; false when the copy is incomplete (its run was killed while it was
// written, before the file itself was touched) or is no copy at all.
bool parseCopy(std::string_view text, OldFile& old) {
  std::size_t length = 0, size = 0, newSize = 0;
  bool second = take(text, kMagic2);
  if ((!second && !take(text, kMagic)) || !take(text, "path ") || !number(text, length) ||
      !take(text, " ") || text.size() < length) {
    return false;
  }
  old.path = std::string(text.substr(0, length));
  text.remove_prefix(length);
  if (!take(text, "\nfile ") || !number(text, old.device) || !take(text, " ") ||
      !number(text, old.inode) || !take(text, "\ntimes ") || !number(text, old.accessed) ||
      !take(text, " ") || !number(text, old.modified) || !take(text, "\nsize ") ||
      !number(text, size) || !take(text, "\n")) {
    return false;
  }
  if (second && (!take(text, "new ") || !number(text, newSize) || !take(text, "\n"))) return false;
  if (text.size() != size + newSize || (second && text.size() < size)) return false;
  old.bytes = std::string(text.substr(0, size));
  old.newBytes.reset();
  if (second) old.newBytes = std::string(text.substr(size));
  return true;
}

// Writes `bytes` into the file at `path` that has `device` and `inode`, and gives it the time
// stamps `times` (accessed, modified) when there are any.
int rewrite(FileSystem& fileSystem, const std::string& path, std::uint64_t device,
            std::uint64_t inode, const std::string& bytes, const std::int64_t* times) {
  int fd = fileSystem.open(path, FileSystem::OpenMode::kUpdate, 0, FileSystem::LastPart::kNoLink);
  if (fd < 0) return fd;
  FileStatus opened;
  int error = fileSystem.fileStatus(fd, opened);
  if (error == 0 && (opened.device != device || opened.inode != inode)) error = kAnotherFileThere;
  if (error == 0) {
    if (ssize_t n = fileSystem.write(fd, bytes.data(), bytes.size()); n < 0) {
      error = static_cast<int>(n);
    } else if ((error = fileSystem.truncate(fd, bytes.size())) == 0 &&
               (error = fileSystem.sync(fd)) == 0 && times != nullptr) {
      error = fileSystem.setTimes(fd, times[0], times[1]);
    }
  }
  int closed = fileSystem.close(fd);
  return error < 0 ? error : closed;
}

}  // namespace

bool isRewriteOf(const OldFile& old, std::string_view now) {
  if (now == old.bytes) return false;
  if (!old.newBytes) return true;
  std::string_view past = old.bytes, written = *old.newBytes;
  if (now == written) return true;
  // The new bytes are written from the first byte on, then the file is cut to their length: now
  // holds the start of the new bytes and the rest of the old ones, or only new bytes where they
  // ran past the old ones' end.
  std::size_t same = 0;
  while (same < now.size() && same < written.size() && now[same] == written[same]) ++same;
  if (now.size() > past.size()) return same == now.size();
  if (now.size() < past.size()) return false;
  std::size_t from = now.size();
  while (from > 0 && now[from - 1] == past[from - 1]) --from;
  return from <= same;
}

int readRest(FileSystem& fileSystem, int fd, std::string& bytes, std::uint64_t expected) {
  // Read straight into the string, with room for the bytes expected and one more, which tells
  // the end; room grows by half once it is full.
  constexpr std::size_t kStep = 1 << 14;
  std::size_t filled = 0;
  bytes.resize(std::max<std::size_t>(kStep, static_cast<std::size_t>(expected) + 1));
  for (;;) {
    if (filled == bytes.size()) bytes.resize(filled + std::max(kStep, filled / 2));
    ssize_t n = fileSystem.read(fd, bytes.data() + filled, bytes.size() - filled);
    if (n <= 0) {
      bytes.resize(filled);
      return n < 0 ? static_cast<int>(n) : 0;
    }
    filled += static_cast<std::size_t>(n);
  }
}

int readFromStart(FileSystem& fileSystem, int fd, std::string& bytes) {
  bytes.clear();
  std::uint64_t offset = 0;
  char buffer[1 << 14];
  ssize_t n;
  while ((n = fileSystem.readAt(fd, offset, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return n < 0 ? static_cast<int>(n) : 0;
}

bool readCopy(FileSystem& fileSystem, int fd, OldFile& old) {
  std::string bytes;
  return readFromStart(fileSystem, fd, bytes) == 0 && parseCopy(bytes, old);
}

int writeInto(FileSystem& fileSystem, const std::string& path, std::uint64_t device,
              std::uint64_t inode, const std::string& bytes) {
  return rewrite(fileSystem, path, device, inode, bytes, nullptr);
}

int putBack(FileSystem& fileSystem, const OldFile& old) {
  const std::int64_t times[] = {old.accessed, old.modified};
  return rewrite(fileSystem, old.path, old.device, old.inode, old.bytes, times);
}

int writeCopy(FileSystem& fileSystem, const std::string& folder, const OldFile& old,
              TemporaryFile& copy) {
  if (int error = makeTemporaryFile(fileSystem, folder, kOldBytesSuffix, 0600, copy); error < 0) {
    return error;
  }
  std::string bytes = copyBytes(old);
  int error = 0;
  if (ssize_t n = fileSystem.write(copy.fd, bytes.data(), bytes.size()); n < 0) {
    error = static_cast<int>(n);
  } else if ((error = fileSystem.sync(copy.fd)) == 0) {
    // The copy's name reaches the disk before the file is touched.
    error = fileSystem.syncFolder(folder);
  }
  if (error < 0) {
    std::string path = copy.path;
    removeCopy(fileSystem, copy);
    copy.path = path;
  }
  return error;
}

void removeCopy(FileSystem& fileSystem, TemporaryFile& copy) {
  if (!copy.path.empty()) {
    if (fileSystem.remove(copy.path) == 0) {
      fileSystem.syncFolder(folderOf(copy.path));
    } else if (copy.fd >= 0 && fileSystem.truncate(copy.fd, 0) == 0) {
      // A copy that cannot be removed is emptied: no later run takes it for one to put back.
      fileSystem.sync(copy.fd);
    }
    forgetTemporaryFile(copy.path);
    copy.path.clear();
  }
  if (copy.fd >= 0) fileSystem.close(copy.fd);
  copy.fd = -1;
}

std::vector<std::string> putBackLeftCopies(FileSystem& fileSystem, const std::string& folder,
                                           const std::vector<std::string>& outputs,
                                           std::vector<std::string>& leftAlone) {
  std::vector<std::string> putBackPaths;
  std::vector<std::string> names;
  if (fileSystem.list(folder, names) < 0) return putBackPaths;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (temporaryOwner(name, kOldBytesSuffix) == 0) continue;
    std::string path = childPath(folder, name);
    TemporaryFile copy{path, -1};
    LeftFile left = takeLeftTemporaryFile(fileSystem, path, copy.fd);
    if (left == LeftFile::kForeign) leftAlone.push_back(name);
    if (left != LeftFile::kTaken) continue;  // a live run's, or not this run's to read
    OldFile old;
    if (!readCopy(fileSystem, copy.fd, old)) {
      // Cut short, or a copy of a read that failed: the file itself was never touched.
      removeCopy(fileSystem, copy);
      continue;
    }
    // Only a copy of one of the run's own outputs is a source, and only for the file it was
    // taken from, when its bytes changed.
    if (std::find(outputs.begin(), outputs.end(), old.path) == outputs.end()) {
      fileSystem.close(copy.fd);
      leftAlone.push_back(name);
      continue;
    }
    FileStatus status;
    std::string now;
    int error = fileSystem.linkStatus(old.path, status);
    if (error == 0 && status.exists && status.regular && status.device == old.device &&
        status.inode == old.inode) {
      int fd =
          fileSystem.open(old.path, FileSystem::OpenMode::kRead, 0, FileSystem::LastPart::kNoLink);
      if (fd < 0) {
        error = fd;
      } else {
        error = readRest(fileSystem, fd, now);
        fileSystem.close(fd);
      }
      if (error == 0 && isRewriteOf(old, now)) {
        error = putBack(fileSystem, old);
        if (error == 0) putBackPaths.push_back(old.path);
      }
    }
    if (error < 0) {
      fileSystem.close(copy.fd);
      fail("cannot put back the old bytes of " + quoted(old.path) + " that a stopped run had " +
           "begun to rewrite: " + failureReason(fileSystem, error, old.path));
    }
    removeCopy(fileSystem, copy);
  }
  return putBackPaths;
}

}  // namespace sys
