// Why a call of the file system failed, as the program's messages say it: the system's reason, or
// the folder when the folder is the cause.
#pragma once

#include <cerrno>
#include <string>

namespace sys {

class FileSystem;

// What a call gives for a name at which another file than the one looked at before is found now
// (one put there meanwhile).
inline constexpr int kAnotherFileThere = -EIDRM;

// The system's text for `error` (minus an errno value), in the system's own words: on Windows the
// message text of the Win32 error the call met.
std::string errorText(int error);

// Why a call on `hostPath` failed with `error` (minus an errno value), naming the folder when the
// folder is the cause: one that does not exist, or, for a call that `changesFolder` (making,
// deleting or renaming a file), one that cannot be written; another process when it holds
// the file open; the network when a network path cannot be reached.
std::string failureReason(FileSystem& fileSystem, int error, const std::string& hostPath,
                          bool changesFolder = false);

}  // namespace sys
