// Writing into a file instead of replacing it, without ever emptying it first: its old bytes are
// kept in a temporary file of their own (".zelvorin-PID-N.old", with the file's path, identity
// and time stamps) until the new bytes are on the disk, so that a failure or a stop in between
// puts them back at once, and a later run puts back those that a killed run left. Also the
// reading of a file whole, as its old bytes and the copies are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/output_set/temporary_file.h"

namespace sys {

class FileSystem;

// A file as it was before it was written into.
struct OldFile {
  std::string path;  // canonical host path
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t accessed = 0;  // time stamps, nanoseconds since 1970
  std::int64_t modified = 0;
  std::string bytes;
  // The bytes it was being rewritten with, where the copy tells them.
  std::optional<std::string> newBytes;
};

// Whether the file that holds `now` was left so by its rewriting with `old.newBytes` over
// `old.bytes` (begun, cut short or complete): only then are the old bytes its own to get back.
// Without new bytes known, any bytes but the old ones count.
bool isRewriteOf(const OldFile& old, std::string_view now);

// What is left of the open file `fd`, from where its reads stand, into `bytes`; `expected`, the
// size it likely has, saves growing the string on the way. Gives 0 or minus an errno value.
int readRest(FileSystem& fileSystem, int fd, std::string& bytes, std::uint64_t expected = 0);
// The whole of the open file `fd`, from its first byte wherever its reads stand, into `bytes`.
// Gives 0 or minus an errno value.
int readFromStart(FileSystem& fileSystem, int fd, std::string& bytes);

// Writes `bytes` into the existing file `path` from its first byte, cuts the file to their length
// and flushes it to stable storage, only when the file there is still the one with `device` and
// `inode` (a link there is not followed). Gives 0 or minus an errno value: kAnotherFileThere
// (failure_reason.h) when another file has taken its place, -ELOOP for a link.
int writeInto(FileSystem& fileSystem, const std::string& path, std::uint64_t device,
              std::uint64_t inode, const std::string& bytes);

// Puts `old` back into its file (the same one): its bytes, then its time stamps. Gives 0 or minus
// an errno value.
int putBack(FileSystem& fileSystem, const OldFile& old);

// Reads the copy open as `fd` (from its first byte): false when it is incomplete (its run was
// killed while it was written, before the file itself was touched) or no copy at all.
bool readCopy(FileSystem& fileSystem, int fd, OldFile& old);

// Writes the copy of `old` (with the new bytes it is about to be rewritten with) into a new
// temporary file in `folder` and flushes it, and the folder, to stable storage; `copy` stays
// open and locked. Gives 0, or minus an errno value with
// `copy.path` the file that failed (nothing is left then).
int writeCopy(FileSystem& fileSystem, const std::string& folder, const OldFile& old,
              TemporaryFile& copy);

// Removes the copy (or, where it cannot be removed, empties it), closes it and flushes its folder,
// so that no later run puts it back.
void removeCopy(FileSystem& fileSystem, TemporaryFile& copy);

// The copies in `folder` that runs of this user which were killed left of the files `outputs`
// (canonical host paths): each is put back into its file when that file is still the one it was
// taken from and its rewriting left it as it is now (isRewriteOf), and then removed. Gives the
// paths of the files put back; a copy that cannot be put back stays and is a Failure. Every other
// file named as a copy (a link, another user's, one of another file) is left alone, never read, and
// its name added to `leftAlone`.
std::vector<std::string> putBackLeftCopies(FileSystem& fileSystem, const std::string& folder,
                                           const std::vector<std::string>& outputs,
                                           std::vector<std::string>& leftAlone);

}  // namespace sys
