#include "run/folder_owner.h"

#include "system/file_system/file_system.h"
#include "system/files/files.h"
#include "system/user/run_user.h"

namespace run {

void workAsFolderOwner(sys::Services& services) {
  if (!services.user.isRoot()) return;
  sys::FileStatus folder;
  // A folder that cannot be looked at fails later, with the message of what needed it.
  if (services.files.fileSystem().status(".", folder) < 0 || !folder.exists) return;
  if (folder.owner == 0) return;
  services.user.become(folder.owner, folder.group);
}

}  // namespace run
