// What tells one file from another, whatever names lead to it, so that two paths that name one
// file can be found out before either is written.
#pragma once

#include <cstdint>
#include <string>

namespace sys {

class FileSystem;
struct HostNames;

struct FileIdentity {
  bool exists = false;
  std::uint64_t device = 0, inode = 0;  // when it exists
  std::string folder;                   // canonical
  std::string last;                     // the last part, as spelled
};

// The file the host path `hostPath` leads to, symbolic links followed: its device and inode when
// it exists; its canonical folder and last part either way.
FileIdentity identifyFile(FileSystem& fileSystem, const std::string& hostPath);

// True when `a` and `b` are one file: the same device and inode when both exist; else the same
// folder and the same last part as the host takes names (on Windows: without regard to case, code
// page 437's letters too, and without trailing dots and blanks), or elsewhere without regard to
// ASCII case, as the program's lookup of names will find a file of that name once one is made.
bool sameFile(const FileIdentity& a, const FileIdentity& b, const HostNames& names);

}  // namespace sys
