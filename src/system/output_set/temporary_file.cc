#include "system/output_set/temporary_file.h"

#include <algorithm>
#include <cerrno>
#include <set>

#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"

namespace sys {
namespace {

constexpr std::string_view kPrefix = ".zelvorin-";

// The temporary files this process has made: the others of its own id are left over too.
std::set<std::string>& ownTemporaries() {
  static std::set<std::string> paths;
  return paths;
}

std::string nextName(FileSystem& fileSystem, std::string_view suffix) {
  static unsigned serial = 0;
  std::string name(kPrefix);
  name += std::to_string(fileSystem.processId()) + "-" + std::to_string(++serial);
  name += suffix;
  return name;
}

}  // namespace

int makeTemporaryFile(FileSystem& fileSystem, const std::string& folder, std::string_view suffix,
                      mode_t permissions, TemporaryFile& made) {
  int fd = -EEXIST;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    made.path = childPath(folder, nextName(fileSystem, suffix));
    fd = fileSystem.open(made.path, FileSystem::OpenMode::kCreateNew, permissions);
    if (fd == -EEXIST) continue;
    if (fd < 0) return fd;
    // Locked while this run lives, so that no other run takes it for one a killed run left.
    // Another run that was just then clearing up may have taken it first: a new name is made then.
    FileStatus status;
    if (fileSystem.tryLock(fd) == -EWOULDBLOCK ||
        (fileSystem.status(made.path, status) == 0 && !status.exists)) {
      fileSystem.close(fd);
      fd = -EEXIST;
    }
  }
  if (fd < 0) return fd;
  made.fd = fd;
  ownTemporaries().insert(made.path);
  return 0;
}

int keepUnderTemporaryName(FileSystem& fileSystem, const std::string& target, std::string& kept) {
  int error = -EEXIST;
  for (int attempt = 0; attempt < 100 && error == -EEXIST; ++attempt) {
    kept = childPath(folderOf(target), nextName(fileSystem, kNewBytesSuffix));
    error = fileSystem.link(target, kept);
  }
  if (error == 0) ownTemporaries().insert(kept);
  return error;
}

void forgetTemporaryFile(const std::string& path) { ownTemporaries().erase(path); }

long temporaryOwner(const std::string& name, std::string_view suffix) {
  std::string_view rest = name;
  if (!rest.starts_with(kPrefix) || !rest.ends_with(suffix)) return 0;
  rest.remove_prefix(kPrefix.size());
  rest.remove_suffix(suffix.size());
  std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9) return 0;
  long id = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (i == dash) continue;
    if (rest[i] < '0' || rest[i] > '9') return 0;
    if (i < dash) id = id * 10 + (rest[i] - '0');
  }
  return dash + 1 < rest.size() ? id : 0;
}

LeftFile takeLeftTemporaryFile(FileSystem& fileSystem, const std::string& path, int& fd,
                               bool ownOnly,
                               const std::vector<std::pair<std::uint64_t, std::uint64_t>>* locked) {
  // A run holds its temporary files locked for as long as it lives: one that no run holds was
  // left by a run that was killed, whatever process has the id in its name now. Only a plain
  // file of this user's is looked at (opening a named pipe would wait; a link or another user's
  // file may have been put there to make the run read or remove what it points at).
  fd = -1;
  FileStatus named, opened;
  if (ownTemporaries().count(path) || fileSystem.linkStatus(path, named) < 0 || !named.exists) {
    return LeftFile::kHeld;
  }
  std::uint32_t user = fileSystem.userId();
  if (!named.regular || (ownOnly && named.owner != user)) return LeftFile::kForeign;
  int taken = fileSystem.open(path, FileSystem::OpenMode::kRead, 0, FileSystem::LastPart::kNoLink);
  if (taken < 0) return taken == -ENOENT ? LeftFile::kHeld : LeftFile::kForeign;
  if (fileSystem.fileStatus(taken, opened) < 0 || !opened.regular ||
      (ownOnly && opened.owner != user) || opened.device != named.device ||
      opened.inode != named.inode) {
    fileSystem.close(taken);
    return LeftFile::kForeign;
  }
  if (fileSystem.tryLock(taken) < 0) {
    bool ours = locked != nullptr &&
                std::find(locked->begin(), locked->end(), std::pair{opened.device, opened.inode}) !=
                    locked->end();
    if (!ours) {
      fileSystem.close(taken);
      return LeftFile::kHeld;
    }
  }
  fd = taken;
  return LeftFile::kTaken;
}

}  // namespace sys
