#include "system/file_system/failure_reason.h"

#include <cerrno>

#include "system/break_key/break_key.h"
#include "system/failure.h"
#include "system/file_system/file_name.h"
#include "system/file_system/file_system.h"

namespace sys {

std::string failureReason(FileSystem& fileSystem, int error, const std::string& hostPath,
                          bool changesFolder) {
  // A wait that a stop ended: the run ends as the stop says.
  if (error == -EINTR) checkBreak();
  // A bulletin that a node showing it to a caller still holds open (Windows).
  if (error == -ETXTBSY) return "the file is in use by another process";
  // A network path whose server or share does not answer (Windows).
  if (error == -EHOSTUNREACH) return "the network path cannot be reached";
  if (error == kAnotherFileThere) return "another file has taken its place meanwhile";
  if (error == -ELOOP)
    return "a symbolic link has taken its place; the run does not write through it";
  std::string folder = folderOf(hostPath);
  if (error == -ENOENT) {
    FileStatus status;
    if (fileSystem.status(folder, status) == 0 && !status.exists) {
      return "the folder " + quotedPath(folder, fileSystem.hostNames()) + " does not exist";
    }
  } else if (changesFolder && (error == -EACCES || error == -EPERM || error == -EROFS)) {
    // Making, deleting or renaming a file is the folder's business.
    if (fileSystem.checkWritable(folder) < 0) {
      std::string shown = folder;
      if (folder == ".") fileSystem.realPath(".", shown);
      return "cannot write in the folder " + quotedPath(shown, fileSystem.hostNames()) + ": " +
             errorText(error);
    }
  }
  return errorText(error);
}

}  // namespace sys
