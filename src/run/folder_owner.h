// A run by root in a folder that another user owns (a sysop trying the nightly job with sudo, a
// root crontab running the board user's job) does all of its work as that user: every file it
// makes is then that user's, and it can do nothing that user could not.
#pragma once

#include "system/services.h"

namespace run {

// Becomes the owner of the working folder for good when this process is root and the folder is
// another user's; a change the system refuses is a Failure. To be called before anything is
// opened.
void workAsFolderOwner(sys::Services& services);

}  // namespace run
