/*
 * Finds which file a path leads to and compares two such findings, by the file system's own
 * numbers where it can and by name where a file is not there yet.
 */
#include "system/file_system/file_identity.h"

#include "system/ascii_case.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"

namespace sys {

FileIdentity identifyFile(FileSystem& fileSystem, const std::string& hostPath) {
  FileIdentity identity;
  std::string path = followLinks(fileSystem, hostPath);
  FileStatus status;
  if (fileSystem.status(path, status) == 0 && status.exists) {
    identity.exists = true;
    identity.device = status.device;
    identity.inode = status.inode;
  }
  identity.folder = folderOf(path);
  identity.last = lastPartOf(path);
  return identity;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b, const HostNames& names) {
  // Two names hard-linked to one file match here, though their paths differ.
  if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
  // Reached when at least one file is missing and so has no inode to compare.
  bool sameLast = names.ignoresCase ? sameHostPath(a.last, b.last, names)
                                    : lowerAscii(a.last) == lowerAscii(b.last);
  return sameLast && sameHostPath(a.folder, b.folder, names);
}

}  // namespace sys
