// The program's temporary files beside the files it replaces: ".zelvorin-PID-N.tmp" for new bytes
// and for old targets kept under a name of their own, ".zelvorin-PID-N.old" for the old bytes of
// a file being written into, ".zelvorin-PID-N.set" for the record of a set of outputs being put
// in place. Each is made new (never through a symbolic link) and held locked for as long as its
// run lives, so that a later run can tell those that a killed run left.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sys {

class FileSystem;

inline constexpr std::string_view kNewBytesSuffix = ".tmp";
inline constexpr std::string_view kOldBytesSuffix = ".old";
inline constexpr std::string_view kSetSuffix = ".set";

struct TemporaryFile {
  std::string path;
  int fd = -1;  // open for reading and writing, and locked
};

// Makes a new temporary file with `suffix` in `folder`, created with `permissions`, held open and
// locked. Gives 0, or minus an errno value with `made.path` the name that could not be made.
int makeTemporaryFile(FileSystem& fileSystem, const std::string& folder, std::string_view suffix,
                      mode_t permissions, TemporaryFile& made);

// Gives a name to the old file at `target`, beside it, as a hard link: `kept` is then its path.
// Gives 0, or minus an errno value (-EPERM and the like where the file system has no hard links).
int keepUnderTemporaryName(FileSystem& fileSystem, const std::string& target, std::string& kept);

// The temporary file at `path` is gone (removed or renamed): it is no longer this run's.
void forgetTemporaryFile(const std::string& path);

// True when `name` is a temporary file of this program with `suffix`, and then its process id.
long temporaryOwner(const std::string& name, std::string_view suffix = kNewBytesSuffix);

// What a later run finds at the name of a temporary file.
enum class LeftFile {
  kTaken,    // a regular file that no live run holds: a killed run's
  kHeld,     // a live run's, or nothing there (any more)
  kForeign,  // something else: a link, a folder, or (for `ownOnly`) another user's file
};

// Opens the temporary file at `path` when no live run holds it (a killed run left it), without
// following a link: gives kTaken with `fd` open for reading and locked; else `fd` is -1. With
// `ownOnly`, only a file of this process's user is taken (one whose bytes are to be read). A
// second name of one of the files `locked` (device and inode) that this process holds locked
// itself is taken too, though it cannot be locked again.
LeftFile takeLeftTemporaryFile(
    FileSystem& fileSystem, const std::string& path, int& fd, bool ownOnly = true,
    const std::vector<std::pair<std::uint64_t, std::uint64_t>>* locked = nullptr);

}  // namespace sys
