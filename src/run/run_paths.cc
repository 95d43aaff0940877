#include "run/run_paths.h"

#include <string_view>
#include <vector>

#include "bulletin/preview.h"
#include "rank/work_files.h"
#include "system/ascii_case.h"
#include "system/failure.h"
#include "system/file_system/file_name.h"
#include "system/files/files.h"

namespace run {
namespace {

// A file a path stands for, symbolic links followed: the same device and inode when it exists;
// else its canonical path, whose last part the program's lookup of names will find without
// regard to case once a file of that name is made.
struct FileIdentity {
  std::string role;
  std::string name;
  bool isFile = false;  // false for the device names, which are not files
  bool exists = false;
  std::uint64_t device = 0, inode = 0;
  std::string folder;  // canonical
  std::string last;    // ASCII letters made lower case
  sys::HostNames names;
};

FileIdentity identify(sys::Files& files, std::string role, std::string_view name) {
  FileIdentity identity;
  identity.role = std::move(role);
  identity.name = std::string(name);
  if (files.deviceNamed(name) != sys::Device::kNone) return identity;
  identity.isFile = true;
  sys::FileSystem& fileSystem = files.fileSystem();
  identity.names = fileSystem.hostNames();
  // A name that breaks the rules fails here.
  std::string path = sys::followLinks(fileSystem, files.resolve(name));
  sys::FileStatus status;
  if (fileSystem.status(path, status) == 0 && status.exists) {
    identity.exists = true;
    identity.device = status.device;
    identity.inode = status.inode;
  }
  identity.folder = sys::folderOf(path);
  identity.last = sys::lowerAscii(path.substr(path.rfind('/') + 1));
  return identity;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  if (!a.isFile || !b.isFile) return false;
  if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
  return a.last == b.last && sys::sameHostPath(a.folder, b.folder, a.names);
}

[[noreturn]] void failClash(const FileIdentity& later, const FileIdentity& earlier) {
  sys::fail("the " + later.role + " " + sys::quoted(later.name) + " is the same file as the " +
            earlier.role + " " + sys::quoted(earlier.name));
}

}  // namespace

void checkRunPaths(sys::Services& services, const std::string& configPath,
                   const RunConfig& config) {
  sys::Files& files = services.files;
  std::vector<FileIdentity> paths = {
      identify(files, "configuration file", configPath),
      identify(files, "listing", config.listingPath),
      identify(files, "colour bulletin", config.ansiBulletinPath),
      identify(files, "plain bulletin", config.plainBulletinPath),
  };
  std::vector<FileIdentity> ownFiles;
  for (std::string_view name :
       {rank::kRecordFile, rank::kKeptFile, rank::kSpareFile, rank::kTopFile}) {
    ownFiles.push_back(identify(files, "work file", name));
  }
  ownFiles.push_back(identify(files, "preview copy", bulletin::kPreviewFile));

  for (std::size_t i = 0; i < paths.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (sameFile(paths[i], paths[j])) failClash(paths[i], paths[j]);
    }
  }
  for (const FileIdentity& path : paths) {
    for (const FileIdentity& own : ownFiles) {
      if (sameFile(path, own)) failClash(path, own);
    }
  }
}

}  // namespace run
