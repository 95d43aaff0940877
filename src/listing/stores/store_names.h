// The names of a board's store files as the program names them: a part within a folder that the
// store or the sysop wrote (with "\" or "/", a drive letter or none), a path the store holds
// taken from the folder it is relative to, and a folder's files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sys {
class Files;
class FileSystem;
}  // namespace sys

namespace listing {

// The program's name of `part` inside the folder `folder` (as the store or the sysop wrote it),
// with the separator the folder's name uses: "C:\MYSTIC\DATA" and "games.dir" give
// "C:\MYSTIC\DATA\games.dir".
std::string nameInFolder(std::string_view folder, std::string_view part);

// The folder part of the name `name`, with its last separator ("C:\MYSTIC\" of
// "C:\MYSTIC\mystic.dat"), or "" when it has none.
std::string folderOfName(std::string_view name);

// The name `path` that a store holds, taken from the folder `base` when it is relative (it has no
// drive letter and does not begin with a separator).
std::string nameFrom(std::string_view base, std::string_view path);

// `name` itself, or, when it names a folder, the name of `file` in that folder.
std::string nameOrFileIn(sys::Files& files, std::string_view name, std::string_view file);

// The folder `name` as messages name it, with `role`: without the separator that may end it.
std::string describeFolder(sys::Files& files, std::string_view role, std::string_view name);

// The names of the regular files (and links to them) in the folder at `hostPath`, which messages
// name as `shown`, in byte-wise order. A folder that cannot be read is a Failure.
std::vector<std::string> filesInFolder(sys::FileSystem& fileSystem, const std::string& hostPath,
                                       std::string_view shown);

// Whether `name` ends with `suffix`, without regard to ASCII case, and holds more than it.
bool endsWithIgnoringCase(std::string_view name, std::string_view suffix);

}  // namespace listing
